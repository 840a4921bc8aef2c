-- A page of "node_scores" at 10,000 nodes still took half a second: most of it was the row
-- rule asking for the reader's membership once for every node of every scan, and statements run
-- for every node where only containers need them. The same scores, with the membership looked
-- up once per statement, every node's own values, children and path in one query, and the loop
-- left only for containers.

-- The workspaces of the signed-in user: those internal.is_member answers yes for.
create or replace function internal.member_workspaces() returns text[]
language sql stable security definer set search_path = '' as $$
  select coalesce(array_agg(m.workspace_id), '{}') from public.workspace_members m
  where m.user_id = auth.uid()
$$;
revoke execute on function internal.member_workspaces() from public, anon;
grant execute on function internal.member_workspaces() to authenticated;

-- Nodes are read a whole board at a time; writes keep their check per row.
alter policy members on public.nodes
  using (workspace_id = any ((select internal.member_workspaces())::text[]));

-- The two rules below are evaluated for every node and every open node under a container. A
-- SQL function with a SET clause is called as a query of its own each time, never written into
-- its caller's query; without one these two are. They name only the catalogue's functions and
-- operators, and their callers pin the search path themselves.

-- The attention score of one node from its parts; -1000 for a node that takes no part.
-- Days count from today to the deadline and due date (null: none), already inherited.
create or replace function internal.attention(p_inactive boolean, p_deadline_days integer,
                                              p_due_days integer, p_stars bigint,
                                              p_held boolean, p_defer_count bigint,
                                              p_stale_points double precision)
returns double precision language sql immutable as $$
  select case when p_inactive then -1000.0::float8 else greatest(
    -- The deadline's side: a passed deadline climbs by 5 a day up to 150.
    ((case when p_deadline_days is null then 0.0::float8
           when p_deadline_days < 0 then least(150.0::float8,
                                               100.0::float8 + 5.0::float8 * (-p_deadline_days))
           else 100.0::float8 * pg_catalog.power(0.85::float8, p_deadline_days::float8) end)
     + 12.0::float8 * p_stars)
    * (case when p_held then 0.05::float8 else 1.0::float8 end),
    -- The due date's side: passing the due day is a step up (55), not a continuation.
    ((case when p_due_days is null then 0.0::float8
           when p_due_days > 14 then 2.0::float8
           when p_due_days > 0
             then 30.0::float8 * pg_catalog.power(0.9::float8, p_due_days::float8)
           else least(95.0::float8, 55.0::float8 + 3.0::float8 * (-p_due_days)) end)
     + 12.0::float8 * p_stars + p_stale_points
     + least(20.0::float8, 4.0::float8 * p_defer_count))
    * (case when p_held then 0.05::float8 else 1.0::float8 end)) end
$$;

-- The lane of an effort in minutes; an override that is exactly one of the lanes wins.
create or replace function internal.lane(p_minutes bigint, p_override text) returns text
language sql immutable as $$
  select case when p_override in ('xs', 's', 'm', 'l') then p_override
              when coalesce(p_minutes, 0) <= 19 then 'xs'
              when coalesce(p_minutes, 0) <= 45 then 's'
              when coalesce(p_minutes, 0) <= 90 then 'm'
              else 'l' end
$$;

-- The scores of one workspace's nodes (as the reader may see them) at p_now in p_zone.
create or replace function internal.workspace_scores(p_workspace_id text,
                                                     p_now timestamptz default null,
                                                     p_zone text default null)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint,
               score_percentile double precision, min_score double precision,
               max_score double precision, path text)
-- The planner cannot tell how deep the paths go and guesses a cost at which it compiles the
-- query first, which takes seconds; the query itself takes milliseconds.
language plpgsql stable set search_path = '' set jit = off as $$
declare
  now_at timestamptz := coalesce(p_now, internal.clock());
  zone text := coalesce(p_zone, internal.scoring_zone());
  today date := (now_at at time zone zone)::date;
  n integer;
  ids text[];
  parent integer[];
  is_open boolean[];
  inactive boolean[];
  task_like boolean[];
  stars bigint[];
  defers bigint[];
  hold boolean[];
  not_startable boolean[];
  est bigint[];
  override text[];
  due_days integer[];
  dl_days integer[];
  critical boolean[];
  overripe boolean[];
  stale double precision[];
  own double precision[];
  -- Children in board order: kids[kid_from[i] .. kid_from[i] + kid_count[i] - 1].
  kid_count integer[];
  kid_from integer[];
  kids integer[];
  containers integer[];
  -- Nodes on or below a looping parent chain, whose path is walked up instead.
  looped integer[];
  out_score double precision[];
  out_lane text[];
  out_next bigint[];
  out_total bigint[];
  out_path text[];
  -- Per container; the stack is reused and only its first entries count.
  stack integer[] := '{}';
  top integer;
  desc_n integer;
  first_desc integer;
  x integer;
  k integer;
  d integer;
  c integer;
  pick integer;
  pick_score double precision;
  pick_critical boolean;
  held boolean;
  s double precision;
  crit boolean;
  first_task integer;
  next_est bigint;
  best integer;
  best_score double precision;
  total bigint;
  steps text[];
  seen integer[];
  active_count integer;
  low double precision;
  high double precision;
begin
  with recursive b as (
    select nd.id, nd.parent_id, coalesce(nd.status, 'open') as status, nd.kind, nd.stars,
           nd.defer_count, nd.hold, nd.hard_start, nd.estimate_min, nd.lane_override,
           nd.deadline, nd.deadline_time, nd.touched_at,
           (nd.due_date at time zone zone)::date - today as due_days,
           (nd.deadline at time zone zone)::date - today as dl_days,
           row_number() over (order by nd.sort_order, nd.created_at, nd.id collate "C")::integer
             as ix
    from public.nodes nd where nd.workspace_id = p_workspace_id
  ), j as (
    select r.*, p.ix as parent_ix
    from b r left join b p on p.id = r.parent_id and p.id <> r.id
  ), kc as (
    select j.parent_ix as ix, count(*)::integer as kid_n
    from j where j.parent_ix is not null group by j.parent_ix
  ), -- Ids from the root down; a looping chain never reaches a root.
  t(ix, path) as (
    select j.ix, j.id from j where j.parent_ix is null
    union all
    select j.ix, t.path || '/' || j.id from t join j on j.parent_ix = t.ix
  ), v as (
    select j.*, coalesce(kc.kid_n, 0) as kid_n, t.path,
           j.status = 'open' as is_open,
           j.status in ('done', 'dropped') or j.kind in ('note', 'link', 'file') as inactive,
           j.hard_start and j.status = 'open' and coalesce(j.due_days > 0, false)
             as not_startable,
           -- Open, and the deadline's day is today or earlier, or its time of day at most 120
           -- minutes off.
           j.status = 'open' and j.dl_days is not null and (j.dl_days <= 0 or coalesce(
             trunc(extract(epoch from internal.deadline_instant(
               (j.deadline at time zone zone)::date, j.deadline_time, zone) - now_at)
               * 1000 / 60000) <= 120, false)) as critical,
           -- Real 24-hour days untouched, truncated toward zero.
           least(10.0::float8, 2.0::float8 * (trunc(extract(epoch from now_at
             - coalesce(j.touched_at, now_at)) * 1000 / 86400000)::float8 / 7.0::float8))
             as stale
    from j left join kc on kc.ix = j.ix left join t on t.ix = j.ix
  ), w as (
    select v.*,
           internal.attention(v.inactive, v.dl_days, v.due_days, v.stars,
                              v.hold or v.not_startable, v.defer_count, v.stale) as own,
           -- Open, not critical, and long past its due day or deferred three times or more.
           v.is_open and not v.critical and case
             when v.due_days is not null and v.due_days > 0 then false
             when v.due_days is not null and v.due_days <= -7 then true
             else v.defer_count >= 3 end as overripe,
           case when coalesce(v.estimate_min, 0) > 0 then v.estimate_min end as leaf_next,
           -- A running total up to the row itself: a frame that ends before it is summed
           -- anew for every row.
           (1 + sum(v.kid_n) over (order by v.ix) - v.kid_n)::integer as kid_from
    from v
  )
  select count(*)::integer,
         array_agg(w.id),
         array_agg(coalesce(w.parent_ix, 0)),
         array_agg(w.is_open),
         array_agg(w.inactive),
         array_agg(w.kind = 'task'),
         array_agg(w.stars),
         array_agg(w.defer_count),
         array_agg(w.hold),
         array_agg(w.not_startable),
         array_agg(w.estimate_min),
         array_agg(w.lane_override),
         array_agg(w.due_days),
         array_agg(w.dl_days),
         array_agg(w.critical),
         array_agg(w.stale),
         array_agg(w.own),
         array_agg(w.overripe),
         array_agg(w.kid_n),
         array_agg(w.kid_from),
         coalesce(array_agg(w.ix) filter (where w.kid_n > 0), '{}'),
         coalesce(array_agg(w.ix) filter (where w.path is null), '{}'),
         -- A node without open work below scores as itself.
         array_agg(w.leaf_next),
         array_agg(coalesce(w.estimate_min, 0)),
         array_agg(internal.lane(coalesce(w.leaf_next, w.estimate_min), w.lane_override)),
         array_agg(w.path),
         (select array_agg(j.ix order by j.parent_ix, j.ix) from j where j.parent_ix is not null)
    into n, ids, parent, is_open, inactive, task_like, stars, defers, hold, not_startable, est,
         override, due_days, dl_days, critical, stale, own, overripe, kid_count, kid_from,
         containers, looped, out_next, out_total, out_lane, out_path, kids
  -- In board order: one sort for every list rather than one for each.
  from (select * from w order by w.ix) w;
  if n = 0 then
    return;
  end if;
  out_score := own;

  foreach c in array looped loop
    steps := array[ids[c]];
    seen := array[c];
    x := parent[c];
    while x > 0 and not x = any (seen) loop
      steps := ids[x] || steps;
      seen := seen || x;
      x := parent[x];
    end loop;
    out_path[c] := array_to_string(steps, '/');
  end loop;

  foreach c in array containers loop
    -- Open descendants: each node's open children, then each child's own, in board order (the
    -- container itself is skipped where a looping parent chain leads back to it). Each is
    -- scored with the container's own values at every depth and folded in as it comes.
    pick := c;
    pick_score := own[c];
    pick_critical := critical[c] and not inactive[c] and not (hold[c] or not_startable[c]);
    desc_n := 0;
    first_desc := null;
    best := null;
    total := coalesce(est[c], 0);
    top := 1;
    stack[1] := c;
    while top > 0 loop
      x := stack[top];
      top := top - 1;
      for j in kid_from[x] .. kid_from[x] + kid_count[x] - 1 loop
        d := kids[j];
        if d <> c and is_open[d] then
          desc_n := desc_n + 1;
          if desc_n = 1 then
            first_desc := d;
          end if;
          held := hold[d] or hold[c] or not_startable[d];
          s := internal.attention(
            inactive[d], coalesce(dl_days[d], dl_days[c]), coalesce(due_days[d], due_days[c]),
            greatest(stars[d], stars[c]), held, defers[d], stale[d]);
          crit := not inactive[d] and not held
                  and (critical[d] or (dl_days[d] is null and critical[c]));
          if crit = pick_critical then
            if s > pick_score then
              pick := d;
              pick_score := s;
            elsif s = pick_score and pick_score > -900.0::float8 then
              -- A subtask that merely inherits the container's urgency is the better next
              -- step; between subtasks a critical one, then an overripe one wins.
              if pick = c or (critical[d] and not critical[pick])
                 or (critical[d] = critical[pick]
                     and (critical[d] or overripe[d] or not overripe[pick])) then
                pick := d;
              end if;
            end if;
          elsif crit then
            pick := d;
            pick_critical := true;
            pick_score := s;
          end if;
          if task_like[d] then
            total := total + coalesce(est[d], 0);
            if coalesce(est[d], 0) > 0 and (best is null or s > best_score) then
              best := d;
              best_score := s;
            end if;
          end if;
        end if;
      end loop;
      -- Children without children of their own add nothing more.
      for j in reverse kid_from[x] + kid_count[x] - 1 .. kid_from[x] loop
        k := kids[j];
        if k <> c and kid_count[k] > 0 then
          top := top + 1;
          stack[top] := k;
        end if;
      end loop;
    end loop;

    -- The first open task among the children, else the first open child, else the first open
    -- descendant.
    first_task := null;
    for j in kid_from[c] .. kid_from[c] + kid_count[c] - 1 loop
      k := kids[j];
      if is_open[k] and task_like[k] then
        first_task := k;
        exit;
      end if;
    end loop;
    if first_task is null then
      for j in kid_from[c] .. kid_from[c] + kid_count[c] - 1 loop
        k := kids[j];
        if is_open[k] then
          first_task := k;
          exit;
        end if;
      end loop;
    end if;
    if first_task is null then
      first_task := first_desc;
    end if;

    next_est := null;
    if pick <> c and coalesce(est[pick], 0) > 0 then
      next_est := est[pick];
    elsif coalesce(est[c], 0) > 0 then
      next_est := est[c];
    elsif first_task is not null and coalesce(est[first_task], 0) > 0 then
      next_est := est[first_task];
    elsif best is not null then
      next_est := est[best];
    end if;

    out_score[c] := pick_score;
    out_next[c] := next_est;
    out_total[c] := total;
    out_lane[c] := internal.lane(coalesce(next_est, est[c]), override[c]);
  end loop;

  select count(*)::integer, min(u.s), max(u.s) into active_count, low, high
  from unnest(out_score, inactive) as u(s, gone) where not u.gone;
  -- The share of the workspace's ranked nodes that score at or below each, in percent: one
  -- sort, the ranked nodes counted up to each score and its equals.
  return query
  select r.id, r.s, r.own, r.lane, r.next_est, r.total,
         case when r.gone then null
              else 100.0::float8 * (count(*) filter (where not r.gone) over at_or_below)::float8
                   / active_count::float8 end,
         low, high, r.path
  from unnest(ids, out_score, own, out_lane, out_next, out_total, inactive, out_path)
         as r(id, s, own, lane, next_est, total, gone, path)
  window at_or_below as (order by r.s range between unbounded preceding and current row);
end
$$;

-- One scoring per workspace the reader may see, found through the workspace rather than
-- through every one of its nodes.
create or replace view public.node_scores with (security_invoker = true) as
select nd.*, s.score, s.score as container_score, s.own_score, s.score_percentile, s.min_score,
       s.max_score, s.next_step_estimate, s.total_estimate, nd.stars as own_stars, s.lane,
       s.path, nd.due_date as own_due_date, nd.deadline as own_deadline, nd.hold as own_hold
from public.workspaces w
cross join lateral internal.workspace_scores(w.id) s
join public.nodes nd on nd.workspace_id = w.id and nd.id = s.id;
