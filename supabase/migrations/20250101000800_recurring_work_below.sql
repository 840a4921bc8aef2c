-- A recurring node's next occurrence brings the work below it: copies of its tasks and goals,
-- open again, with new ids, their dates moved as far as the occurrence's own.

-- The same wall-clock time a number of calendar days later in the zone; null where the
-- occurrence has no distance to go by.
create or replace function internal.shift_local(p_at timestamptz, p_days integer, p_zone text)
returns timestamptz language sql stable set search_path = '' as $$
  select internal.at_local((p_at at time zone p_zone)::date + p_days,
                           (p_at at time zone p_zone)::time, p_zone)
$$;

-- Copies of the work below a completed recurring node, hung under its next occurrence, parents
-- before children: open and done tasks and goals only, and nothing below anything else (a note
-- keeps what lies under it when its parent goes; a link or a file belongs to its parent alone;
-- a dropped task was given up with what lies below it). Of the occurrences of one series
-- below, only the newest comes along with what lies under it, so a subtask that recurred on its
-- own comes back once. A looping parent chain ends the walk.
-- Notes, links, files, relations and comments stay with the old ones: a copied file would
-- share the stored object that deleting either of them removes.
create or replace function internal.copy_work_below(p_from public.nodes, p_to text,
                                                    p_days integer, p_zone text)
returns void language plpgsql security definer set search_path = '' as $$
declare
  stamp timestamptz := internal.clock();
  copies jsonb := jsonb_build_object(p_from.id, p_to);
  child public.nodes;
  fresh text;
begin
  for child in
    with recursive below(id, depth, seen) as (
      -- The next occurrence hangs where the node did, so in a loop it lies below it too.
      select n.id, 1, array[p_from.id, p_to, n.id]
      from public.nodes n
      where n.workspace_id = p_from.workspace_id and n.parent_id = p_from.id
        and n.id not in (p_from.id, p_to) and lower(n.kind) in ('task', 'goal')
        and coalesce(n.status, '') <> 'dropped'
      union all
      select n.id, b.depth + 1, b.seen || n.id
      from below b join public.nodes n
        on n.workspace_id = p_from.workspace_id and n.parent_id = b.id
      where n.id <> all (b.seen) and lower(n.kind) in ('task', 'goal')
        and coalesce(n.status, '') <> 'dropped'
    ),
    superseded as (
      select n.id from below b join public.nodes n on n.id = b.id
      where coalesce(n.series_id, '') <> '' and exists (
        select 1 from below o join public.nodes m on m.id = o.id
        where m.series_id = n.series_id and (m.created_at, m.id) > (n.created_at, n.id))
    )
    select n.* from below b join public.nodes n on n.id = b.id
    where not b.seen && array(select id from superseded)
    order by b.depth, n.sort_order, n.created_at, n.id
  loop
    fresh := internal.new_id('node-');
    copies := copies || jsonb_build_object(child.id, fresh);
    insert into public.nodes
    select * from jsonb_populate_record(child, jsonb_build_object(
      'id', fresh, 'parent_id', copies ->> child.parent_id, 'status', 'open',
      'completed_at', null, 'defer_count', 0, 'goal_current', null,
      'defer_date', internal.shift_local(child.defer_date, p_days, p_zone),
      'due_date', internal.shift_local(child.due_date, p_days, p_zone),
      'deadline', internal.shift_local(child.deadline, p_days, p_zone),
      'goal_start', child.goal_start + p_days, 'goal_end', child.goal_end + p_days,
      'created_at', stamp, 'updated_at', stamp, 'touched_at', stamp));
  end loop;
end
$$;

create or replace function internal.create_next_occurrence(p_node public.nodes, p_zone text)
returns void language plpgsql security definer set search_path = '' as $$
declare
  stamp timestamptz := internal.clock();
  occ record;
  series text := coalesce(nullif(p_node.series_id, ''), p_node.id);
  fresh text := internal.new_id('node-');
  days integer;
begin
  select * into occ from internal.next_occurrence(p_node, stamp, p_zone);
  if not found then
    return;
  end if;
  if coalesce(p_node.series_id, '') = '' then
    update public.nodes set series_id = series where id = p_node.id;
  end if;
  -- Progress belongs to the occurrence that made it; the new one starts from nothing.
  insert into public.nodes
  select * from jsonb_populate_record(p_node, jsonb_build_object(
    'id', fresh, 'series_id', series, 'status', 'open',
    'completed_at', null, 'defer_count', 0, 'defer_date', null,
    'due_date', occ.due_date, 'deadline', occ.deadline,
    'goal_start', occ.goal_start, 'goal_end', occ.goal_end, 'goal_current', null,
    'created_at', stamp, 'updated_at', stamp, 'touched_at', stamp));
  -- The work below moves by as many calendar days as the occurrence's due date did (its start
  -- where it has none); without either it has nothing to keep its dates by.
  days := case
            when p_node.due_date is not null and occ.due_date is not null then
              (occ.due_date at time zone p_zone)::date - (p_node.due_date at time zone p_zone)::date
            when p_node.goal_start is not null and occ.goal_start is not null then
              occ.goal_start - p_node.goal_start
          end;
  perform internal.copy_work_below(p_node, fresh, days, p_zone);
end
$$;

revoke execute on function internal.shift_local(timestamptz, integer, text),
  internal.copy_work_below(public.nodes, text, integer, text)
  from public, anon, authenticated;
