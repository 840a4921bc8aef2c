-- A member of a shared workspace could store any whole number in a node's stars, and the
-- program drew that many stars: 99,999,999,999 of them froze it. The numbers the program turns
-- into things drawn or counted now hold what the program itself sets: at most three stars, a
-- recurrence interval of 1 to 99, a reminder up to a week before the deadline, no negative
-- effort, and postponements counted up to 10,000. Rows written before are brought into range
-- first; a write outside it is refused with the check constraint's error (23514).
update public.nodes set
  stars = least(greatest(stars, 0), 3),
  defer_count = least(greatest(defer_count, 0), 10000),
  recurrence_interval = least(greatest(recurrence_interval, 1), 99),
  reminder_days = least(greatest(reminder_days, 0), 7),
  estimate_min = greatest(estimate_min, 0)
where stars not between 0 and 3
   or defer_count not between 0 and 10000
   or recurrence_interval not between 1 and 99
   or reminder_days not between 0 and 7
   or estimate_min < 0;

alter table public.nodes
  add constraint nodes_stars_range check (stars between 0 and 3),
  add constraint nodes_defer_count_range check (defer_count between 0 and 10000),
  add constraint nodes_recurrence_interval_range check (recurrence_interval between 1 and 99),
  add constraint nodes_reminder_days_range check (reminder_days between 0 and 7),
  add constraint nodes_estimate_min_range check (estimate_min >= 0);
