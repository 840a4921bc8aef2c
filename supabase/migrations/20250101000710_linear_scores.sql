-- "node_scores" read page by page scored the whole workspace for every page, and the scoring
-- grew with the square of the board: the percentile counted every ranked score for each node,
-- and the lists of each container's descendants were copied at every step. The same scores,
-- in time linear in the board (the percentile from one sort, lists filled by position).

-- The scores of one workspace's nodes (as the reader may see them) at p_now in p_zone.
create or replace function internal.workspace_scores(p_workspace_id text,
                                                     p_now timestamptz default null,
                                                     p_zone text default null)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint,
               score_percentile double precision, min_score double precision,
               max_score double precision, path text)
language plpgsql stable set search_path = '' as $$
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
  fill integer[];
  kids integer[];
  out_score double precision[];
  out_lane text[];
  out_next bigint[];
  out_total bigint[];
  out_path text[];
  -- Per container; the lists are reused and only their first entries count.
  stack integer[] := '{}';
  top integer;
  desc_ix integer[] := '{}';
  desc_n integer;
  desc_score double precision[] := '{}';
  desc_critical boolean[] := '{}';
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
  select count(*)::integer,
         array_agg(o.id order by o.ix),
         array_agg(coalesce(o.parent_ix, 0) order by o.ix),
         array_agg(o.status = 'open' order by o.ix),
         array_agg(o.status in ('done', 'dropped') or o.kind in ('note', 'link', 'file')
                   order by o.ix),
         array_agg(o.kind = 'task' order by o.ix),
         array_agg(o.stars order by o.ix),
         array_agg(o.defer_count order by o.ix),
         array_agg(o.hold order by o.ix),
         array_agg(o.hard_start and o.status = 'open' and coalesce(o.due_days > 0, false)
                   order by o.ix),
         array_agg(o.estimate_min order by o.ix),
         array_agg(o.lane_override order by o.ix),
         array_agg(o.due_days order by o.ix),
         array_agg(o.dl_days order by o.ix),
         -- Open, and the deadline's day is today or earlier, or its time of day at most 120
         -- minutes off.
         array_agg(o.status = 'open' and o.dl_days is not null and (o.dl_days <= 0 or coalesce(
                     trunc(extract(epoch from internal.deadline_instant(
                       (o.deadline at time zone zone)::date, o.deadline_time, zone) - now_at)
                       * 1000 / 60000) <= 120, false))
                   order by o.ix),
         -- Real 24-hour days untouched, truncated toward zero.
         array_agg(least(10.0::float8, 2.0::float8 * (trunc(extract(epoch from now_at
                     - coalesce(o.touched_at, now_at)) * 1000 / 86400000)::float8 / 7.0::float8))
                   order by o.ix)
    into n, ids, parent, is_open, inactive, task_like, stars, defers, hold, not_startable, est,
         override, due_days, dl_days, critical, stale
  from (select r.*, coalesce(r.raw_status, 'open') as status, p.ix as parent_ix,
               (r.due_date at time zone zone)::date - today as due_days,
               (r.deadline at time zone zone)::date - today as dl_days
        from (select nd.id, nd.parent_id, nd.status as raw_status, nd.kind, nd.stars,
                     nd.defer_count, nd.hold, nd.hard_start, nd.estimate_min, nd.lane_override,
                     nd.due_date, nd.deadline, nd.deadline_time, nd.touched_at,
                     row_number() over (order by nd.sort_order, nd.created_at,
                                              nd.id collate "C")::integer as ix
              from public.nodes nd where nd.workspace_id = p_workspace_id) r
        left join (select nd.id, row_number() over (order by nd.sort_order, nd.created_at,
                                                    nd.id collate "C")::integer as ix
                   from public.nodes nd where nd.workspace_id = p_workspace_id) p
          on p.id = r.parent_id and p.id <> r.id) o;
  if n = 0 then
    return;
  end if;

  own := array_fill(0.0::float8, array[n]);
  overripe := array_fill(false, array[n]);
  kid_count := array_fill(0, array[n]);
  kid_from := array_fill(1, array[n]);
  fill := array_fill(0, array[n]);
  kids := array_fill(0, array[greatest(n, 1)]);
  out_score := own; out_next := array_fill(null::bigint, array[n]);
  out_total := array_fill(0::bigint, array[n]); out_lane := array_fill(null::text, array[n]);
  out_path := array_fill(null::text, array[n]);

  for i in 1 .. n loop
    own[i] := internal.attention(inactive[i], dl_days[i], due_days[i], stars[i],
                                 hold[i] or not_startable[i], defers[i], stale[i]);
    -- Open, not critical, and long past its due day or deferred three times or more.
    overripe[i] := is_open[i] and not critical[i] and case
      when due_days[i] is not null and due_days[i] > 0 then false
      when due_days[i] is not null and due_days[i] <= -7 then true
      else defers[i] >= 3 end;
    if parent[i] > 0 then
      kid_count[parent[i]] := kid_count[parent[i]] + 1;
    end if;
  end loop;
  for i in 2 .. n loop
    kid_from[i] := kid_from[i - 1] + kid_count[i - 1];
  end loop;
  for i in 1 .. n loop
    if parent[i] > 0 then
      kids[kid_from[parent[i]] + fill[parent[i]]] := i;
      fill[parent[i]] := fill[parent[i]] + 1;
    end if;
  end loop;

  for c in 1 .. n loop
    -- Open descendants: each node's open children, then each child's own, in board order. The
    -- container itself is skipped where a looping parent chain leads back to it.
    -- Lists grow in place by position: appending or slicing would copy them each time.
    desc_n := 0;
    top := 1;
    stack[1] := c;
    while top > 0 loop
      x := stack[top];
      top := top - 1;
      for j in 0 .. kid_count[x] - 1 loop
        k := kids[kid_from[x] + j];
        if k <> c and is_open[k] then
          desc_n := desc_n + 1;
          desc_ix[desc_n] := k;
        end if;
      end loop;
      for j in reverse kid_count[x] - 1 .. 0 loop
        k := kids[kid_from[x] + j];
        if k <> c then
          top := top + 1;
          stack[top] := k;
        end if;
      end loop;
    end loop;

    -- The first open task among the children, else the first open child, else the first open
    -- descendant.
    first_task := null;
    for j in 0 .. kid_count[c] - 1 loop
      k := kids[kid_from[c] + j];
      if is_open[k] and task_like[k] then
        first_task := k;
        exit;
      end if;
    end loop;
    if first_task is null then
      for j in 0 .. kid_count[c] - 1 loop
        k := kids[kid_from[c] + j];
        if is_open[k] then
          first_task := k;
          exit;
        end if;
      end loop;
    end if;
    if first_task is null and desc_n > 0 then
      first_task := desc_ix[1];
    end if;

    -- Every depth is scored with the container's own values.
    for j in 1 .. desc_n loop
      d := desc_ix[j];
      held := hold[d] or hold[c] or not_startable[d];
      desc_score[j] := internal.attention(
        inactive[d], coalesce(dl_days[d], dl_days[c]), coalesce(due_days[d], due_days[c]),
        greatest(stars[d], stars[c]), held, defers[d], stale[d]);
      desc_critical[j] := not inactive[d] and not held
                          and (critical[d] or (dl_days[d] is null and critical[c]));
    end loop;

    pick := c;
    pick_score := own[c];
    pick_critical := critical[c] and not inactive[c] and not (hold[c] or not_startable[c]);
    for j in 1 .. desc_n loop
      d := desc_ix[j];
      s := desc_score[j];
      crit := desc_critical[j];
      if crit = pick_critical then
        if s > pick_score then
          pick := d;
          pick_score := s;
        elsif s = pick_score and pick_score > -900.0::float8 then
          -- A subtask that merely inherits the container's urgency is the better next step;
          -- between subtasks a critical one, then an overripe one wins.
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
    end loop;

    next_est := null;
    if pick <> c and coalesce(est[pick], 0) > 0 then
      next_est := est[pick];
    elsif coalesce(est[c], 0) > 0 then
      next_est := est[c];
    elsif first_task is not null and coalesce(est[first_task], 0) > 0 then
      next_est := est[first_task];
    else
      best := null;
      for j in 1 .. desc_n loop
        d := desc_ix[j];
        if task_like[d] and coalesce(est[d], 0) > 0
           and (best is null or desc_score[j] > best_score) then
          best := d;
          best_score := desc_score[j];
        end if;
      end loop;
      if best is not null then
        next_est := est[best];
      end if;
    end if;

    total := coalesce(est[c], 0);
    for j in 1 .. desc_n loop
      d := desc_ix[j];
      if task_like[d] then
        total := total + coalesce(est[d], 0);
      end if;
    end loop;

    -- Ids from the root down, each once.
    steps := array[ids[c]];
    seen := array[c];
    x := parent[c];
    while x > 0 and not x = any (seen) loop
      steps := ids[x] || steps;
      seen := seen || x;
      x := parent[x];
    end loop;

    out_score[c] := pick_score;
    out_next[c] := next_est;
    out_total[c] := total;
    out_lane[c] := internal.lane(coalesce(next_est, est[c]), override[c]);
    out_path[c] := array_to_string(steps, '/');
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
