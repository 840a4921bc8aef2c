-- A read of the board after a write scored the whole workspace again: 319 ms at 10,000 nodes.
-- The board of the current minute is now kept per workspace, scored once, and a write scores
-- again only the trees of the board it touches (its node's tree before and after, its parent's,
-- and the trees of the nodes naming its id as their parent); every other tree keeps its parent
-- links, so its scores stand. Reads take the kept board while its minute lasts, in the zone it
-- was scored in; otherwise they score the board whole, as before, and the paged read keeps the
-- board it scored for the next writes.

-- The kept board: each node's scores, its parent as scored and the root of its tree.
create table internal.kept_scores (
  workspace_id text not null references public.workspaces(id) on delete cascade,
  node_id text not null,
  parent_id text,
  tree text not null,
  score double precision,
  own_score double precision,
  active boolean not null,
  lane text,
  next_step_estimate bigint,
  total_estimate bigint,
  path text,
  primary key (workspace_id, node_id)
);
create index kept_scores_tree on internal.kept_scores (workspace_id, tree);
create index kept_scores_parent on internal.kept_scores (workspace_id, parent_id);

-- When and in which zone each kept board was scored.
create table internal.kept_boards (
  workspace_id text primary key references public.workspaces(id) on delete cascade,
  scored_at timestamptz not null,
  zone text not null
);

alter table internal.kept_scores enable row level security;
alter table internal.kept_boards enable row level security;
revoke all on internal.kept_scores, internal.kept_boards from public, anon, authenticated;

-- The scores of the given nodes of a workspace (all of them for null), which must be whole
-- trees of its board, at p_now in p_zone, with each node's tree (the id of its root) and
-- parent: the scoring of the board, without the workspace's range and percentiles.
create or replace function internal.tree_scores(p_workspace_id text, p_only text[],
                                                p_now timestamptz default null,
                                                p_zone text default null)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint, active boolean, path text,
               tree text, parent_id text)
language plpgsql stable set search_path = '' set jit = off as $$
declare
  bound constant integer := 1000;
  now_at timestamptz := coalesce(p_now, internal.clock());
  zone text := coalesce(p_zone, internal.scoring_zone());
  today date := (now_at at time zone zone)::date;
  n integer;
  ids text[];
  parent_ids text[];
  parent integer[];
  root integer[];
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
  -- Children in board order: kids[kid_from[i] .. kid_from[i] + kid_count[i] - 1]; a node a
  -- loop is cut at stays listed under its parent and is skipped there.
  kid_count integer[];
  kid_from integer[];
  kids integer[];
  out_score double precision[];
  out_lane text[];
  out_next bigint[];
  out_total bigint[];
  out_path text[];
  -- The board depth-first from its roots: top_down[pos[v]] = v, v's subtree ends before stop[v].
  top_down integer[];
  pos integer[];
  stop integer[];
  depth integer[];
  state integer[];
  walk integer[];
  walked integer;
  stack integer[];
  next_kid integer[];
  top integer;
  -- Per node, what does not depend on the container: the first open descendant, the open
  -- tasks' estimates below.
  first_open integer[];
  task_est bigint[];
  -- Per node, whether an open descendant has no deadline, no due date of its own, and the
  -- fewest stars among them: a container's own value matters to none of them otherwise.
  lacks_dl boolean[];
  lacks_due boolean[];
  min_stars bigint[];
  -- Per node, the fold of its descendants under the pass's container values.
  p_node integer[];
  p_score double precision[];
  p_crit boolean[];
  e_node integer[];
  e_score double precision[];
  -- Per container, the folds it was summarised to.
  c_pick integer[];
  c_pick_score double precision[];
  c_pick_crit boolean[];
  c_best integer[];
  group_order integer[];
  group_key text[];
  g_key text;
  covered integer;
  h_dl integer;
  h_due integer;
  h_stars bigint;
  h_hold boolean;
  h_crit boolean;
  i integer;
  j integer;
  k integer;
  v integer;
  x integer;
  d integer;
  c integer;
  smallest integer;
  fp integer;
  fs double precision;
  fc boolean;
  fe integer;
  fes double precision;
  s double precision;
  crit boolean;
  held boolean;
  pick integer;
  pick_score double precision;
  pick_critical boolean;
  first_task integer;
  next_est bigint;
begin
  with b as (
    select nd.id, nd.parent_id, coalesce(nd.status, 'open') as status, nd.kind, nd.stars,
           nd.defer_count, nd.hold, nd.hard_start, nd.estimate_min, nd.lane_override,
           nd.deadline, nd.deadline_time, nd.touched_at,
           (nd.due_date at time zone zone)::date - today as due_days,
           (nd.deadline at time zone zone)::date - today as dl_days,
           row_number() over (order by nd.sort_order, nd.created_at, nd.id collate "C")::integer
             as ix
    from public.nodes nd
    where nd.workspace_id = p_workspace_id and (p_only is null or nd.id = any(p_only))
  ), j as (
    select r.*, p.ix as parent_ix
    from b r left join b p on p.id = r.parent_id and p.id <> r.id
  ), kc as (
    select j.parent_ix as ix, count(*)::integer as kid_n
    from j where j.parent_ix is not null group by j.parent_ix
  ), v as (
    select j.*, coalesce(kc.kid_n, 0) as kid_n,
           j.status = 'open' as is_open,
           j.status in ('done', 'dropped') or j.kind in ('note', 'link', 'file') as inactive,
           j.hard_start and j.status = 'open' and coalesce(j.due_days > 0, false)
             as not_startable,
           j.status = 'open' and j.dl_days is not null and (j.dl_days <= 0 or coalesce(
             trunc(extract(epoch from internal.deadline_instant(
               (j.deadline at time zone zone)::date, j.deadline_time, zone) - now_at)
               * 1000 / 60000) <= 120, false)) as critical,
           least(10.0::float8, 2.0::float8 * (trunc(extract(epoch from now_at
             - coalesce(j.touched_at, now_at)) * 1000 / 86400000)::float8 / 7.0::float8))
             as stale
    from j left join kc on kc.ix = j.ix
  ), w as (
    select v.*,
           internal.attention(v.inactive, v.dl_days, v.due_days, v.stars,
                              v.hold or v.not_startable, v.defer_count, v.stale) as own,
           v.is_open and not v.critical and case
             when v.due_days is not null and v.due_days > 0 then false
             when v.due_days is not null and v.due_days <= -7 then true
             else v.defer_count >= 3 end as overripe,
           (1 + sum(v.kid_n) over (order by v.ix) - v.kid_n)::integer as kid_from
    from v
  )
  select count(*)::integer,
         array_agg(w.id),
         array_agg(w.parent_id),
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
         (select array_agg(j.ix order by j.parent_ix, j.ix) from j where j.parent_ix is not null)
    into n, ids, parent_ids, parent, is_open, inactive, task_like, stars, defers, hold, not_startable, est,
         override, due_days, dl_days, critical, stale, own, overripe, kid_count, kid_from, kids
  from (select * from w order by w.ix) w;
  if n = 0 then
    return;
  end if;
  kids := coalesce(kids, '{}');

  -- Loops: each chain is walked up once; a walk that meets its own path found a loop, which is
  -- cut at its smallest id.
  state := array_fill(0, array[n]);
  walk := array_fill(0, array[n]);
  for i in 1 .. n loop
    walked := 0;
    x := i;
    while x > 0 and state[x] = 0 loop
      state[x] := 1;
      walked := walked + 1;
      walk[walked] := x;
      x := parent[x];
    end loop;
    if x > 0 and state[x] = 1 then
      smallest := x;
      k := walked;
      while walk[k] <> x loop
        if ids[walk[k]] collate "C" < ids[smallest] collate "C" then
          smallest := walk[k];
        end if;
        k := k - 1;
      end loop;
      parent[smallest] := 0;
    end if;
    for k in 1 .. walked loop
      state[walk[k]] := 2;
    end loop;
  end loop;

  -- Depth first from the roots in board order, each node's children in board order.
  top_down := array_fill(0, array[n]);
  pos := array_fill(0, array[n]);
  stop := array_fill(0, array[n]);
  depth := array_fill(0, array[n]);
  stack := array_fill(0, array[n]);
  next_kid := array_fill(0, array[n]);
  out_path := array_fill(null::text, array[n]);
  root := array_fill(0, array[n]);
  walked := 0;
  for i in 1 .. n loop
    continue when parent[i] <> 0;
    walked := walked + 1;
    top_down[walked] := i;
    pos[i] := walked;
    out_path[i] := ids[i];
    root[i] := i;
    top := 1;
    stack[1] := i;
    next_kid[i] := kid_from[i];
    while top > 0 loop
      x := stack[top];
      if next_kid[x] >= kid_from[x] + kid_count[x] then
        stop[x] := walked + 1;
        top := top - 1;
        continue;
      end if;
      d := kids[next_kid[x]];
      next_kid[x] := next_kid[x] + 1;
      continue when parent[d] <> x;
      walked := walked + 1;
      top_down[walked] := d;
      pos[d] := walked;
      root[d] := root[x];
      depth[d] := depth[x] + 1;
      -- A path past the depth a write may reach (only in an older board) is left out: its text
      -- grows with the square of the depth.
      if depth[d] <= bound and out_path[x] is not null then
        out_path[d] := out_path[x] || '/' || ids[d];
      end if;
      next_kid[d] := kid_from[d];
      top := top + 1;
      stack[top] := d;
    end loop;
  end loop;

  -- Children before their parents: the first open descendant and the open tasks' estimates.
  first_open := array_fill(null::integer, array[n]);
  task_est := array_fill(0::bigint, array[n]);
  lacks_dl := array_fill(false, array[n]);
  lacks_due := array_fill(false, array[n]);
  min_stars := array_fill(null::bigint, array[n]);
  for k in reverse n .. 1 loop
    v := top_down[k];
    for j in kid_from[v] .. kid_from[v] + kid_count[v] - 1 loop
      d := kids[j];
      continue when parent[d] <> v;
      if first_open[v] is null and is_open[d] then
        first_open[v] := d;
      end if;
    end loop;
    for j in kid_from[v] .. kid_from[v] + kid_count[v] - 1 loop
      d := kids[j];
      continue when parent[d] <> v;
      if first_open[v] is null then
        first_open[v] := first_open[d];
      end if;
      if is_open[d] and task_like[d] then
        task_est[v] := task_est[v] + coalesce(est[d], 0);
      end if;
      task_est[v] := task_est[v] + task_est[d];
      lacks_dl[v] := lacks_dl[v] or lacks_dl[d] or (is_open[d] and dl_days[d] is null);
      lacks_due[v] := lacks_due[v] or lacks_due[d] or (is_open[d] and due_days[d] is null);
      min_stars[v] := least(min_stars[v], min_stars[d],
                            case when is_open[d] then stars[d] end);
    end loop;
  end loop;

  -- Containers with open work below, grouped by what they hand down, each group in walk order.
  select coalesce(array_agg(g.ix order by g.key, g.at), '{}'),
         coalesce(array_agg(g.key order by g.key, g.at), '{}')
    into group_order, group_key
  from (select u.ix, u.at,
               -- Only what reaches a descendant tells containers apart.
               concat_ws('|',
                         case when lacks_dl[u.ix] then coalesce(dl_days[u.ix]::text, '-')
                              else '*' end,
                         case when lacks_due[u.ix] then coalesce(due_days[u.ix]::text, '-')
                              else '*' end,
                         case when stars[u.ix] > min_stars[u.ix] then stars[u.ix]::text
                              else '*' end,
                         hold[u.ix]::text,
                         case when lacks_dl[u.ix] then critical[u.ix]::text else '*' end) as key
        from unnest(top_down) with ordinality as u(ix, at)
        where first_open[u.ix] is not null) g;

  p_node := array_fill(null::integer, array[n]);
  p_score := array_fill(0.0::float8, array[n]);
  p_crit := array_fill(false, array[n]);
  e_node := array_fill(null::integer, array[n]);
  e_score := array_fill(0.0::float8, array[n]);
  c_pick := array_fill(null::integer, array[n]);
  c_pick_score := array_fill(0.0::float8, array[n]);
  c_pick_crit := array_fill(false, array[n]);
  c_best := array_fill(null::integer, array[n]);
  g_key := null;
  covered := 0;
  for i in 1 .. coalesce(array_length(group_order, 1), 0) loop
    c := group_order[i];
    if g_key is distinct from group_key[i] then
      g_key := group_key[i];
      covered := 0;
      -- A value no descendant reads is left out, as the group's key leaves it out.
      h_dl := case when lacks_dl[c] then dl_days[c] end;
      h_due := case when lacks_due[c] then due_days[c] end;
      h_stars := case when stars[c] > min_stars[c] then stars[c] else 0 end;
      h_hold := hold[c];
      h_crit := lacks_dl[c] and critical[c];
    end if;
    if pos[c] >= covered then
      -- The container's subtree, bottom-up: open children as candidates, then each child's
      -- fold, in board order.
      covered := stop[c];
      for k in reverse stop[c] - 1 .. pos[c] loop
        v := top_down[k];
        fp := null;
        fs := 0;
        fc := false;
        fe := null;
        fes := 0;
        for j in kid_from[v] .. kid_from[v] + kid_count[v] + kid_count[v] - 1 loop
          if j < kid_from[v] + kid_count[v] then
            d := kids[j];
            continue when parent[d] <> v or not is_open[d];
            held := hold[d] or h_hold or not_startable[d];
            s := internal.attention(inactive[d], coalesce(dl_days[d], h_dl),
                                    coalesce(due_days[d], h_due), greatest(stars[d], h_stars),
                                    held, defers[d], stale[d]);
            crit := not inactive[d] and not held and (critical[d] or (dl_days[d] is null and h_crit));
            if task_like[d] and coalesce(est[d], 0) > 0 and (fe is null or s > fes) then
              fe := d;
              fes := s;
            end if;
          else
            d := kids[j - kid_count[v]];
            continue when parent[d] <> v;
            if e_node[d] is not null and (fe is null or e_score[d] > fes) then
              fe := e_node[d];
              fes := e_score[d];
            end if;
            continue when p_node[d] is null;
            s := p_score[d];
            crit := p_crit[d];
            d := p_node[d];
          end if;
          -- The fold of the next step: the more urgent wins; between equals a critical one, then
          -- an overripe one, then the later one.
          if fp is null then
            fp := d; fs := s; fc := crit;
          elsif crit = fc then
            if s > fs then
              fp := d; fs := s; fc := crit;
            elsif s = fs and fs > -900.0::float8
                  and ((critical[d] and not critical[fp])
                       or (critical[d] = critical[fp]
                           and (critical[d] or overripe[d] or not overripe[fp]))) then
              fp := d; fs := s; fc := crit;
            end if;
          elsif crit then
            fp := d; fs := s; fc := crit;
          end if;
        end loop;
        p_node[v] := fp;
        p_score[v] := fs;
        p_crit[v] := fc;
        e_node[v] := fe;
        e_score[v] := fes;
      end loop;
    end if;
    c_pick[c] := p_node[c];
    c_pick_score[c] := p_score[c];
    c_pick_crit[c] := p_crit[c];
    c_best[c] := e_node[c];
  end loop;

  out_score := own;
  out_next := array_fill(null::bigint, array[n]);
  out_total := array_fill(0::bigint, array[n]);
  out_lane := array_fill(null::text, array[n]);
  for c in 1 .. n loop
    pick := c;
    pick_score := own[c];
    pick_critical := critical[c] and not inactive[c] and not (hold[c] or not_startable[c]);
    -- The container is the first candidate; a descendant as urgent as it is the better next
    -- step, since it merely inherits the container's urgency otherwise.
    if c_pick[c] is not null then
      if c_pick_crit[c] = pick_critical then
        if c_pick_score[c] > pick_score
           or (c_pick_score[c] = pick_score and pick_score > -900.0::float8) then
          pick := c_pick[c];
          pick_score := c_pick_score[c];
        end if;
      elsif c_pick_crit[c] then
        pick := c_pick[c];
        pick_score := c_pick_score[c];
      end if;
    end if;

    -- The first open task among the children, else the first open child, else the first open
    -- descendant.
    first_task := null;
    for j in kid_from[c] .. kid_from[c] + kid_count[c] - 1 loop
      k := kids[j];
      if parent[k] = c and is_open[k] and task_like[k] then
        first_task := k;
        exit;
      end if;
    end loop;
    if first_task is null then
      for j in kid_from[c] .. kid_from[c] + kid_count[c] - 1 loop
        k := kids[j];
        if parent[k] = c and is_open[k] then
          first_task := k;
          exit;
        end if;
      end loop;
    end if;
    if first_task is null then
      first_task := first_open[c];
    end if;

    next_est := null;
    if pick <> c and coalesce(est[pick], 0) > 0 then
      next_est := est[pick];
    elsif coalesce(est[c], 0) > 0 then
      next_est := est[c];
    elsif first_task is not null and coalesce(est[first_task], 0) > 0 then
      next_est := est[first_task];
    elsif c_best[c] is not null then
      next_est := est[c_best[c]];
    end if;

    out_score[c] := pick_score;
    out_next[c] := next_est;
    out_total[c] := coalesce(est[c], 0) + task_est[c];
    out_lane[c] := internal.lane(coalesce(next_est, est[c]), override[c]);
  end loop;

  return query
  select u.id, u.s, u.own, u.lane, u.next_est, u.total, not u.gone, u.path, ids[u.top],
         u.parent_id
  from unnest(ids, out_score, own, out_lane, out_next, out_total, inactive, out_path, root,
              parent_ids)
         as u(id, s, own, lane, next_est, total, gone, path, top, parent_id);
end
$$;

revoke execute on function internal.tree_scores(text, text[], timestamptz, text)
  from public, anon;
grant execute on function internal.tree_scores(text, text[], timestamptz, text) to authenticated;

-- Whether a kept board scored at p_at serves a read at p_now: the same minute, as the local
-- backend keeps its boards.
create or replace function internal.same_minute(p_at timestamptz, p_now timestamptz)
returns boolean language sql immutable set search_path = '' as $$
  select floor(extract(epoch from p_at) / 60) = floor(extract(epoch from p_now) / 60)
$$;

-- Whether the workspace's kept board serves the reader now: a member, this minute, their zone.
-- Kept boards hold every node of a workspace, which members may read in full.
create or replace function internal.kept_board_serves(p_workspace_id text)
returns boolean
language sql stable security definer set search_path = '' as $$
  select internal.is_member(p_workspace_id) and exists (
    select 1 from internal.kept_boards k
    where k.workspace_id = p_workspace_id and k.zone = internal.scoring_zone()
      and internal.same_minute(k.scored_at, internal.clock()))
$$;
revoke execute on function internal.kept_board_serves(text) from public, anon;
grant execute on function internal.kept_board_serves(text) to authenticated;

-- The kept board's rows; none unless it serves the reader.
create or replace function internal.kept_board_rows(p_workspace_id text)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint, active boolean, path text)
language sql stable security definer set search_path = '' as $$
  select s.node_id, s.score, s.own_score, s.lane, s.next_step_estimate, s.total_estimate,
         s.active, s.path
  from internal.kept_scores s
  where s.workspace_id = p_workspace_id and internal.kept_board_serves(p_workspace_id)
$$;
revoke execute on function internal.kept_board_rows(text) from public, anon;
grant execute on function internal.kept_board_rows(text) to authenticated;

-- The kept board (p_kept) or the board scored whole at p_now in p_zone as the reader may see
-- it, with the workspace's range and each ranked node's percentile among them. Only one side
-- runs: the other's condition holds no column.
create or replace function internal.ranked_scores(p_workspace_id text, p_kept boolean,
                                                  p_now timestamptz, p_zone text)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint,
               score_percentile double precision, min_score double precision,
               max_score double precision, path text)
language sql stable set search_path = '' set jit = off as $$
  with s as (
    select k.id, k.score, k.own_score, k.lane, k.next_step_estimate, k.total_estimate,
           k.active, k.path
    from internal.kept_board_rows(p_workspace_id) k where p_kept
    union all
    select t.id, t.score, t.own_score, t.lane, t.next_step_estimate, t.total_estimate,
           t.active, t.path
    from internal.tree_scores(p_workspace_id, null, p_now, p_zone) t where not p_kept
  )
  select s.id, s.score, s.own_score, s.lane, s.next_step_estimate, s.total_estimate,
         case when s.active then 100.0::float8
           * (count(*) filter (where s.active) over at_or_below)::float8
           / (count(*) filter (where s.active) over ())::float8 end,
         min(s.score) filter (where s.active) over (),
         max(s.score) filter (where s.active) over (), s.path
  from s
  window at_or_below as (order by s.score range between unbounded preceding and current row)
$$;

-- The scores of one workspace's nodes (as the reader may see them) at p_now in p_zone, scored
-- whole.
create or replace function internal.workspace_scores(p_workspace_id text,
                                                     p_now timestamptz default null,
                                                     p_zone text default null)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint,
               score_percentile double precision, min_score double precision,
               max_score double precision, path text)
language sql stable set search_path = '' set jit = off as $$
  select * from internal.ranked_scores(p_workspace_id, false,
                                       coalesce(p_now, internal.clock()),
                                       coalesce(p_zone, internal.scoring_zone()))
$$;

-- The board the reader reads now: the kept one while it serves, else scored whole.
create or replace function internal.current_scores(p_workspace_id text)
returns table (id text, score double precision, own_score double precision, lane text,
               next_step_estimate bigint, total_estimate bigint,
               score_percentile double precision, min_score double precision,
               max_score double precision, path text)
language sql stable set search_path = '' set jit = off as $$
  select * from internal.ranked_scores(p_workspace_id,
                                       internal.kept_board_serves(p_workspace_id),
                                       internal.clock(), internal.scoring_zone())
$$;

-- Scores the member's workspace whole and keeps it as the board of this minute.
create or replace function internal.keep_board(p_workspace_id text)
returns void
language plpgsql volatile security definer set search_path = '' set jit = off as $$
declare
  now_at timestamptz := internal.clock();
  zone text := internal.scoring_zone();
begin
  if not internal.is_member(p_workspace_id) then
    return;
  end if;
  -- One writer of a workspace's kept board at a time, the write triggers included.
  insert into internal.kept_boards as k (workspace_id, scored_at, zone)
  values (p_workspace_id, now_at, zone)
  on conflict (workspace_id) do update set scored_at = excluded.scored_at, zone = excluded.zone;
  delete from internal.kept_scores s where s.workspace_id = p_workspace_id;
  insert into internal.kept_scores (workspace_id, node_id, parent_id, tree, score, own_score,
                                    active, lane, next_step_estimate, total_estimate, path)
  select p_workspace_id, t.id, t.parent_id, t.tree, t.score, t.own_score, t.active, t.lane,
         t.next_step_estimate, t.total_estimate, t.path
  from internal.tree_scores(p_workspace_id, null, now_at, zone) t;
end
$$;
revoke execute on function internal.keep_board(text) from public, anon, authenticated;

-- After a write to "nodes": each touched workspace's kept board scores again the trees the
-- write touched, at the instant and in the zone it was scored; a board of an earlier minute
-- is dropped, since no read takes it any more.
create or replace function internal.rescore_kept_boards() returns trigger
language plpgsql security definer set search_path = '' set jit = off as $$
declare
  space text;
  kept_at timestamptz;
  kept_zone text;
  row_ws text[] := '{}';
  row_id text[] := '{}';
  row_parent text[] := '{}';
  touched text[];
  parents text[];
  trees text[];
  again text[];
begin
  -- A row that moves between workspaces touches both.
  if tg_op in ('UPDATE', 'DELETE') then
    select row_ws || coalesce(array_agg(o.workspace_id), '{}'),
           row_id || coalesce(array_agg(o.id), '{}'),
           row_parent || coalesce(array_agg(null::text), '{}')
      into row_ws, row_id, row_parent
    from old_rows o;
  end if;
  if tg_op in ('INSERT', 'UPDATE') then
    select row_ws || coalesce(array_agg(n.workspace_id), '{}'),
           row_id || coalesce(array_agg(n.id), '{}'),
           row_parent || coalesce(array_agg(n.parent_id), '{}')
      into row_ws, row_id, row_parent
    from new_rows n;
  end if;
  for space in select distinct t.ws from unnest(row_ws) as t(ws) where t.ws is not null
            order by 1 loop
    select k.scored_at, k.zone into kept_at, kept_zone
    from internal.kept_boards k where k.workspace_id = space for update;
    continue when not found;
    if not internal.same_minute(kept_at, internal.clock()) then
      delete from internal.kept_boards k where k.workspace_id = space;
      delete from internal.kept_scores s where s.workspace_id = space;
      continue;
    end if;
    select array_agg(distinct t.id), array_agg(distinct t.parent_id)
      into touched, parents
    from unnest(row_ws, row_id, row_parent) as t(ws, id, parent_id) where t.ws = space;
    select array_agg(distinct s.tree) into trees
    from internal.kept_scores s
    where s.workspace_id = space
      and (s.node_id = any(touched) or s.node_id = any(parents)
           or s.parent_id = any(touched));
    select array_agg(s.node_id) into again
    from internal.kept_scores s where s.workspace_id = space and s.tree = any(coalesce(trees, '{}'));
    again := coalesce(again, '{}') || touched;
    delete from internal.kept_scores s
    where s.workspace_id = space and (s.tree = any(coalesce(trees, '{}')) or s.node_id = any(touched));
    insert into internal.kept_scores (workspace_id, node_id, parent_id, tree, score, own_score,
                                      active, lane, next_step_estimate, total_estimate, path)
    select space, t.id, t.parent_id, t.tree, t.score, t.own_score, t.active, t.lane,
           t.next_step_estimate, t.total_estimate, t.path
    from internal.tree_scores(space, again, kept_at, kept_zone) t;
  end loop;
  return null;
end
$$;
revoke execute on function internal.rescore_kept_boards() from public, anon, authenticated;

create trigger nodes_rescore_kept_inserted after insert on public.nodes
  referencing new table as new_rows
  for each statement execute function internal.rescore_kept_boards();
create trigger nodes_rescore_kept_updated after update on public.nodes
  referencing old table as old_rows new table as new_rows
  for each statement execute function internal.rescore_kept_boards();
create trigger nodes_rescore_kept_deleted after delete on public.nodes
  referencing old table as old_rows
  for each statement execute function internal.rescore_kept_boards();

create or replace view public.node_scores with (security_invoker = true) as
select nd.*, s.score, s.score as container_score, s.own_score, s.score_percentile, s.min_score,
       s.max_score, s.next_step_estimate, s.total_estimate, nd.stars as own_stars, s.lane,
       s.path, nd.due_date as own_due_date, nd.deadline as own_deadline, nd.hold as own_hold
from public.workspaces w
cross join lateral internal.current_scores(w.id) s
join public.nodes nd on nd.workspace_id = w.id and nd.id = s.id;

-- As before, with the page at offset 0 taking the board kept for the minute, or scoring and
-- keeping it when none serves.
create or replace function public.node_scores_page(p_workspace_id text, p_offset integer,
                                                   p_limit integer default 1000)
returns setof public.node_scores
language plpgsql security definer set search_path = '' set jit = off as $$
declare
  uid uuid := internal.require_user();
  first_at integer := greatest(coalesce(p_offset, 0), 0);
  size integer := least(greatest(coalesce(p_limit, 1000), 1), 1000);
begin
  if not internal.is_member(p_workspace_id) then
    return;
  end if;
  if first_at = 0 then
    if not internal.kept_board_serves(p_workspace_id) then
      perform internal.keep_board(p_workspace_id);
    end if;
    delete from internal.board_score_pages b
    where b.reader_id = uid and b.workspace_id = p_workspace_id;
    insert into internal.board_score_pages
    select uid, p_workspace_id,
           row_number() over (order by nd.sort_order, nd.created_at, nd.id collate "C")::integer,
           s.id, s.score, s.own_score, s.lane, s.next_step_estimate, s.total_estimate,
           s.score_percentile, s.min_score, s.max_score, s.path
    from internal.current_scores(p_workspace_id) s
    join public.nodes nd on nd.id = s.id and nd.workspace_id = p_workspace_id;
  end if;
  return query
  select nd.*, s.score, s.score, s.own_score, s.score_percentile, s.min_score, s.max_score,
         s.next_step_estimate, s.total_estimate, nd.stars, s.lane, s.path, nd.due_date,
         nd.deadline, nd.hold
  from internal.board_score_pages s
  join public.nodes nd on nd.id = s.node_id and nd.workspace_id = p_workspace_id
  where s.reader_id = uid and s.workspace_id = p_workspace_id
    and s.position > first_at and s.position <= first_at + size
  order by s.position;
end
$$;
