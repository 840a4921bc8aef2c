-- The procedures clients call at /rest/v1/rpc/<name>. Each checks the caller itself; those that
-- write rows the caller could not write directly run as their definer.

-- The caller's id; the anonymous key alone is refused.
create or replace function internal.require_user() returns uuid
language plpgsql stable set search_path = '' as $$
declare
  uid uuid := auth.uid();
begin
  if uid is null then
    raise exception 'sign in first' using errcode = '42501';
  end if;
  return uid;
end
$$;

-- Refuses the call with the SQLSTATE and message.
create or replace function internal.refuse(p_code text, p_message text) returns void
language plpgsql set search_path = '' as $$
begin
  raise exception using errcode = p_code, message = p_message;
end
$$;

-- A new id in the clients' style: the prefix, the epoch milliseconds and a random tail.
create or replace function internal.new_id(p_prefix text) returns text
language sql volatile set search_path = '' as $$
  select p_prefix || floor(extract(epoch from internal.clock()) * 1000)::bigint::text || '-'
         || substr(replace(gen_random_uuid()::text, '-', ''), 1, 8)
$$;

-- The workspace of the caller's oldest membership; of two made in the same instant, the one
-- made as personal.
create or replace function internal.personal_workspace() returns text
language sql stable security definer set search_path = '' as $$
  select m.workspace_id from public.workspace_members m
  join public.workspaces w on w.id = m.workspace_id
  where m.user_id = auth.uid()
  order by m.created_at, w.is_personal desc, m.workspace_id limit 1
$$;

-- The zone a caller names, when it is one the database knows; null otherwise.
create or replace function internal.zone_named(p_name text) returns text
language plpgsql stable set search_path = '' as $$
begin
  if p_name is null or p_name = '' or p_name like '/%' or '..' = any (string_to_array(p_name, '/'))
  then
    return null;
  end if;
  perform now() at time zone p_name;
  return p_name;
exception when others then
  return null;
end
$$;

create or replace function internal.create_workspace(p_name text, p_color text, p_icon text,
                                                     p_personal boolean) returns text
language plpgsql security definer set search_path = '' as $$
declare
  ws text := gen_random_uuid()::text;
  stamp timestamptz := internal.clock();
begin
  insert into public.workspaces (id, name, color, icon, owner_id, is_personal, created_at,
                                 updated_at)
  values (ws, p_name, p_color, p_icon, auth.uid(), p_personal, stamp, stamp);
  insert into public.workspace_members (workspace_id, user_id, role, created_at)
  values (ws, auth.uid(), 'owner', stamp);
  return ws;
end
$$;

-- The personal workspace is the one of the caller's oldest membership.
create or replace function public.ensure_personal_workspace() returns text
language plpgsql security definer set search_path = '' as $$
declare
  ws text;
begin
  perform internal.require_user();
  ws := internal.personal_workspace();
  if ws is null then
    ws := internal.create_workspace('Personal', '#0284C7', null, true);
  end if;
  return ws;
end
$$;

create or replace function public.create_workspace(p_name text, p_color text default null,
                                                   p_icon text default null)
returns public.workspaces
language plpgsql security definer set search_path = '' as $$
declare
  v_name text := btrim(coalesce(p_name, ''), E' \t\n\r\f\v');
  v_color text := coalesce(p_color, '');
  v_id text;
  made public.workspaces;
begin
  perform internal.require_user();
  if v_name = '' or length(v_name) > 200 then
    perform internal.refuse('22023', 'p_name must be a non-empty name');
  end if;
  if v_color = '' then
    v_color := '#0284C7';
  elsif v_color !~ '^#[0-9A-Fa-f]{6}$' then
    perform internal.refuse('22023', 'p_color must be # and six hex digits');
  end if;
  v_id := internal.create_workspace(v_name, v_color, p_icon, false);
  select * into made from public.workspaces w where w.id = v_id;
  return made;
end
$$;

-- Deletes the workspace with every row that hangs off it and its folder of node files.
create or replace function internal.drop_workspace(p_id text) returns void
language plpgsql security definer set search_path = '' as $$
begin
  delete from public.workspaces where id = p_id;
  delete from storage.objects where bucket_id = 'node-files'
    and (storage.foldername(name))[1] = p_id;
end
$$;

create or replace function public.delete_workspace(p_id text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  member record;
begin
  perform internal.require_user();
  select m.role, w.is_personal into member
  from public.workspace_members m join public.workspaces w on w.id = m.workspace_id
  where m.workspace_id = p_id and m.user_id = auth.uid();
  if not found then
    perform internal.refuse('P0002', 'workspace not found');
  end if;
  if member.is_personal or internal.personal_workspace() = p_id then
    raise exception 'the personal workspace cannot be deleted' using errcode = 'P0001';
  end if;
  if member.role <> 'owner' then
    raise exception 'only an owner may delete the workspace' using errcode = '42501';
  end if;
  perform internal.drop_workspace(p_id);
end
$$;

-- The caller goes with every row they own (through the cascades), the workspaces nobody else
-- belongs to, and their files.
create or replace function public.delete_user_account() returns void
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
  ws text;
begin
  for ws in select m.workspace_id from public.workspace_members m
            where m.user_id = uid and not exists (
              select 1 from public.workspace_members o
              where o.workspace_id = m.workspace_id and o.user_id <> m.user_id)
  loop
    perform internal.drop_workspace(ws);
  end loop;
  delete from storage.objects where bucket_id = 'avatars'
    and (storage.foldername(name))[1] = uid::text;
  delete from auth.users where id = uid;
end
$$;

-- The node as stored, when it lies in a workspace of the caller; refused (as not found, so
-- nothing is told about other workspaces) otherwise.
create or replace function internal.member_node(p_id text) returns public.nodes
language plpgsql stable security definer set search_path = '' as $$
declare
  node public.nodes;
begin
  select * into node from public.nodes where id = p_id;
  if not found or not internal.is_member(node.workspace_id) then
    perform internal.refuse('P0002', 'node not found');
  end if;
  return node;
end
$$;

create or replace function internal.mark_done(p_node public.nodes) returns void
language plpgsql security definer set search_path = '' as $$
declare
  stamp timestamptz := internal.clock();
begin
  update public.nodes set status = 'done', completed_at = stamp, updated_at = stamp
  where id = p_node.id;
  if p_node.kind <> 'task' then
    return;
  end if;
  insert into public.task_completions (id, workspace_id, node_id, completed_at, created_at,
                                       estimate_min, is_root, project_id, deadline)
  values (internal.new_id('completion-'), p_node.workspace_id, p_node.id, stamp,
          p_node.created_at, p_node.estimate_min, p_node.parent_id is null, p_node.project_id,
          p_node.deadline);
end
$$;

-- The date n units of the frequency on; null for an unknown frequency. A month or year step
-- that lands past the end of a month takes its last day.
create or replace function internal.step(p_date date, p_freq text, p_units bigint) returns date
language sql immutable set search_path = '' as $$
  select case p_freq
           when 'daily' then p_date + p_units::integer
           when 'weekly' then p_date + 7 * p_units::integer
           when 'monthly' then (p_date + make_interval(months => p_units::integer))::date
           when 'yearly' then (p_date + make_interval(years => p_units::integer))::date
         end
$$;

-- The wall-clock time on a day in the zone, as an instant.
create or replace function internal.at_local(p_date date, p_time time, p_zone text)
returns timestamptz language sql stable set search_path = '' as $$
  select (p_date + p_time) at time zone p_zone
$$;

-- The next occurrence of a recurring node completed at p_completed, counted in whole calendar
-- units of the zone, so a 09:00 task stays at 09:00 across a daylight-saving change. Null when
-- the frequency is unknown or the occurrence would fall after the node's last day.
create or replace function internal.next_occurrence(p_node public.nodes, p_completed timestamptz,
                                                    p_zone text)
returns table (due_date timestamptz, deadline timestamptz, goal_start date, goal_end date)
language plpgsql stable set search_path = '' as $$
declare
  freq text := btrim(coalesce(p_node.recurrence_freq, ''), E' \t\n\r\f\v');
  units bigint := greatest(1, least(coalesce(p_node.recurrence_interval, 1), 100000));
  done_day date := (p_completed at time zone p_zone)::date;
  due timestamp := p_node.due_date at time zone p_zone;
  dl timestamp := p_node.deadline at time zone p_zone;
  base date;
  origin date;
  shift integer;
  day date;
begin
  if internal.step(done_day, freq, units) is null then
    return;
  end if;
  if p_node.recurrence_anchor = 'completion' then
    base := internal.step(done_day, freq, units);
    -- The first of the due date, the deadline and the goal window moves to the new base day;
    -- the others keep their distance in calendar days from it.
    origin := coalesce(due::date, dl::date, p_node.goal_start, p_node.goal_end, base);
    shift := base - origin;
    due_date := internal.at_local(base, due::time, p_zone);
    deadline := internal.at_local(dl::date + shift, dl::time, p_zone);
    goal_start := p_node.goal_start + shift;
    goal_end := p_node.goal_end + shift;
    day := base;
  else
    due_date := internal.at_local(internal.step(due::date, freq, units), due::time, p_zone);
    deadline := internal.at_local(internal.step(dl::date, freq, units), dl::time, p_zone);
    goal_start := internal.step(p_node.goal_start, freq, units);
    goal_end := internal.step(p_node.goal_end, freq, units);
    day := coalesce((due_date at time zone p_zone)::date, (deadline at time zone p_zone)::date,
                    internal.step(done_day, freq, units));
  end if;
  if p_node.recurrence_until is not null and day > p_node.recurrence_until then
    return;
  end if;
  return next;
end
$$;

create or replace function internal.create_next_occurrence(p_node public.nodes, p_zone text)
returns void language plpgsql security definer set search_path = '' as $$
declare
  stamp timestamptz := internal.clock();
  occ record;
  series text := coalesce(nullif(p_node.series_id, ''), p_node.id);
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
    'id', internal.new_id('node-'), 'series_id', series, 'status', 'open',
    'completed_at', null, 'defer_count', 0, 'defer_date', null,
    'due_date', occ.due_date, 'deadline', occ.deadline,
    'goal_start', occ.goal_start, 'goal_end', occ.goal_end, 'goal_current', null,
    'created_at', stamp, 'updated_at', stamp, 'touched_at', stamp));
end
$$;

-- Completing a finished node again changes nothing, so a retried call makes no second
-- completion row and no second occurrence.
create or replace function public.complete_node(p_id text, p_tz text default 'UTC',
                                                p_cascade_children boolean default false)
returns jsonb
language plpgsql security definer set search_path = '' as $$
declare
  node public.nodes;
  zone text;
  child public.nodes;
  parent_done boolean := false;
begin
  perform internal.require_user();
  node := internal.member_node(p_id);
  zone := internal.zone_named(coalesce(p_tz, 'UTC'));
  if zone is null then
    perform internal.refuse('22023', 'p_tz is not a known time zone');
  end if;

  if coalesce(node.status, '') not in ('done', 'dropped') then
    perform internal.mark_done(node);
    if coalesce(p_cascade_children, false) then
      -- The open descendants, parents before children; a looping parent chain ends.
      for child in
        with recursive below(id, depth, seen) as (
          select n.id, 1, array[node.id, n.id]
          from public.nodes n
          where n.workspace_id = node.workspace_id and n.parent_id = node.id
            and n.id <> node.id
          union all
          select n.id, b.depth + 1, b.seen || n.id
          from below b join public.nodes n
            on n.workspace_id = node.workspace_id and n.parent_id = b.id
          where n.id <> all (b.seen)
        )
        select n.* from below b join public.nodes n on n.id = b.id
        where n.status = 'open'
        order by b.depth, n.sort_order, n.created_at, n.id
      loop
        perform internal.mark_done(child);
      end loop;
    end if;
    if btrim(coalesce(node.recurrence_freq, ''), E' \t\n\r\f\v') <> '' then
      perform internal.create_next_occurrence(node, zone);
    end if;
  end if;

  -- Only an open parent can be offered for completion: for a finished one the client's toggle
  -- would reopen it instead.
  if node.parent_id is not null and exists (
       select 1 from public.nodes where id = node.parent_id
       and workspace_id = node.workspace_id
       and coalesce(status, '') not in ('done', 'dropped')) then
    parent_done := not exists (select 1 from public.nodes where workspace_id = node.workspace_id
                               and parent_id = node.parent_id and status = 'open');
  end if;
  return jsonb_build_object('parent_now_complete', parent_done, 'parent_id', node.parent_id);
end
$$;

create or replace function public.reopen_node(p_id text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  node public.nodes;
  stamp timestamptz := internal.clock();
begin
  perform internal.require_user();
  node := internal.member_node(p_id);
  update public.nodes set status = 'open', completed_at = null, updated_at = stamp,
                          touched_at = stamp
  where id = node.id;
  delete from public.task_completions where node_id = node.id
    and workspace_id = node.workspace_id;
end
$$;

create or replace function internal.next_root_order(p_workspace_id text)
returns double precision language sql stable security definer set search_path = '' as $$
  select coalesce(max(sort_order) + 1.0, 0.0) from public.nodes
  where workspace_id = p_workspace_id and parent_id is null
$$;

create or replace function public.create_task_from_event(p_event_id text, p_workspace_id text)
returns text
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
  ev public.calendar_events;
  task text;
  subject text;
  stamp timestamptz := internal.clock();
  minutes bigint;
begin
  if not internal.is_member(p_workspace_id) then
    perform internal.refuse('P0002', 'workspace not found');
  end if;
  select * into ev from public.calendar_events where id = p_event_id and user_id = uid;
  if not found then
    perform internal.refuse('P0002', 'event not found');
  end if;
  -- An event already turned into a task that still exists answers that task again.
  if coalesce(ev.task_id, '') <> '' and exists (
       select 1 from public.nodes where id = ev.task_id and workspace_id = p_workspace_id)
  then
    return ev.task_id;
  end if;

  task := internal.new_id('task-');
  subject := btrim(coalesce(ev.subject, ''), E' \t\n\r\f\v');
  if ev.starts_at is not null and ev.ends_at is not null
     and not coalesce(ev.is_all_day, false)
     and ev.ends_at - ev.starts_at >= interval '60 seconds' then
    minutes := trunc(extract(epoch from ev.ends_at - ev.starts_at) / 60);
  end if;
  insert into public.nodes (id, workspace_id, title, kind, status, due_date, meeting_id,
                            sort_order, estimate_min, created_at, updated_at, touched_at)
  values (task, p_workspace_id, coalesce(nullif(subject, ''), 'Meeting'), 'task', 'open',
          ev.starts_at, p_event_id, internal.next_root_order(p_workspace_id), minutes,
          stamp, stamp, stamp);
  update public.calendar_events set task_id = task where id = p_event_id;
  return task;
end
$$;

-- The guest's example board: the five tasks that show the ranking rules, in the language asked
-- for, dated from today in the guest's zone (their preferences row, else the database's).
create or replace function public.seed_guest_board(p_lang text default 'en') returns integer
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
  ws text := internal.personal_workspace();
  german boolean := coalesce(p_lang, '') = 'de';
  zone text;
  today timestamptz;
  yesterday timestamptz;
  stamp timestamptz := internal.clock();
  -- Random per call: two guests seeding in the same millisecond must not collide.
  batch text := internal.new_id('node-guest-') || '-';
  ord double precision;
  made integer := 0;
  e record;
begin
  if ws is null then
    raise exception 'the caller has no workspace to seed' using errcode = 'P0001';
  end if;
  zone := coalesce(internal.zone_named((select time_zone from public.user_preferences
                                        where user_id = uid)),
                   current_setting('TimeZone'));
  today := ((stamp at time zone zone)::date)::timestamp at time zone zone;
  yesterday := today - interval '24 hours';
  ord := internal.next_root_order(ws);
  for e in
    select * from (values
      (0, 'Vertrag gegenzeichnen', 'Countersign the contract',
       'Die Frist ist gestern abgelaufen. Deshalb steht die Aufgabe ganz oben.',
       'The deadline passed yesterday. That is why this task is at the top.',
       2, 30, yesterday, yesterday, 0, false, false),
      (1, 'Rechnung sortieren', 'Sort out the invoice',
       'Dreimal verschoben. Der gelbe Rahmen bleibt, bis die Aufgabe erledigt oder gelöscht ist.',
       'Postponed three times. The yellow border stays until the task is completed or deleted.',
       1, 45, today, null, 3, false, false),
      (2, 'Herrn Becker zurückrufen', 'Call Mr Becker back',
       'Für heute eingeplant, ohne Frist.', 'Planned for today, no deadline.',
       0, 15, today, null, 0, false, false),
      (3, 'Urlaub buchen', 'Book the holiday',
       'Fester Start in einer Woche. Bis dahin bleibt der Score niedrig und die Aufgabe steht weiter unten.',
       'Hard start in one week. Until then the score stays low and the task sits further down.',
       1, 60, today + interval '168 hours', null, 0, false, true),
      (4, 'Keller aufräumen', 'Clear out the cellar',
       'Pausiert. Bleibt auf dem Board, wird aber nicht mit sortiert.',
       'Paused. Stays on the board but is not ranked.',
       0, 90, null, null, 0, true, false))
      as v(n, title_de, title_en, body_de, body_en, stars, estimate, due, deadline, defers,
           hold, hard_start)
    order by n
  loop
    insert into public.nodes (id, workspace_id, title, body, kind, status, stars, estimate_min,
                              due_date, deadline, defer_count, hold, hard_start, sort_order,
                              created_at, updated_at, touched_at)
    values (batch || e.n, ws, case when german then e.title_de else e.title_en end,
            case when german then e.body_de else e.body_en end, 'task', 'open', e.stars,
            e.estimate, e.due, e.deadline, e.defers, e.hold, e.hard_start, ord, stamp, stamp,
            stamp);
    ord := ord + 1;
    made := made + 1;
  end loop;
  return made;
end
$$;

-- The oldest published, active announcement the caller has not marked seen; a list of at most
-- one row, with how many users have seen it.
create or replace function public.next_announcement() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
begin
  return coalesce((
    select jsonb_agg(to_jsonb(a) || jsonb_build_object(
             'seen_count', (select count(*) from public.announcement_seen s
                            where s.announcement_id = a.id)))
    from (select * from public.announcements a
          where a.is_active and a.published_at is not null
            and a.published_at <= internal.clock()
            and not exists (select 1 from public.announcement_seen s
                            where s.announcement_id = a.id and s.user_id = uid)
          order by a.published_at, a.id limit 1) a), '[]'::jsonb);
end
$$;

-- Marks every announcement published up to the instant as seen by the caller.
create or replace function public.mark_announcements_seen(p_until timestamptz) returns void
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
begin
  insert into public.announcement_seen (user_id, announcement_id, seen_at)
  select uid, id, internal.clock() from public.announcements
  where published_at is not null and published_at <= p_until
  on conflict do nothing;
end
$$;

-- The secret goes to the platform's vault, sealed at rest; the account row keeps only its id.
-- Only for the caller's own account.
create or replace function public.set_account_secret(p_kind text, p_account_id text,
                                                     p_secret text) returns text
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
  accounts text;
  owned boolean;
  label text := 'wexo-account:' || coalesce(p_kind, '') || ':' || coalesce(p_account_id, '');
  v_secret uuid;
begin
  accounts := case p_kind when 'calendar' then 'calendar_accounts'
                          when 'email' then 'email_accounts' end;
  if accounts is null then
    perform internal.refuse('22023', 'p_kind must be "calendar" or "email"');
  end if;
  -- An empty secret would leave the account unusable while looking stored.
  if coalesce(p_secret, '') = '' then
    perform internal.refuse('22023', 'p_secret must be a non-empty text');
  end if;
  execute format('select exists (select 1 from public.%I where id = $1 and user_id = $2)',
                 accounts) into owned using p_account_id, uid;
  if not owned then
    perform internal.refuse('P0002', 'account not found');
  end if;
  -- A renewed secret gets a new id; the old one is gone.
  delete from vault.secrets s where s.name = label;
  v_secret := vault.create_secret(p_secret, label, 'Wexo account password');
  -- A legacy ciphertext must not outlive its move into the vault.
  execute format('update public.%I set password_secret_id = $1, encrypted_password = '''' '
                 'where id = $2', accounts) using v_secret::text, p_account_id;
  return v_secret::text;
end
$$;

-- An account's secret goes with the account.
create or replace function internal.account_secret_gone() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  delete from vault.secrets where name = 'wexo-account:' || tg_argv[0] || ':' || old.id;
  return old;
end
$$;
create trigger calendar_account_secret_gone after delete on public.calendar_accounts
  for each row execute function internal.account_secret_gone('calendar');
create trigger email_account_secret_gone after delete on public.email_accounts
  for each row execute function internal.account_secret_gone('email');

-- One CalDAV account's meetings in one workspace replaced in one transaction: a refused row
-- leaves the stored ones as they were. Only the account's owner, as a member of the workspace.
create or replace function public.replace_calendar_meetings(p_workspace_id text,
                                                            p_calendar_account_id text,
                                                            p_rows jsonb) returns void
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := internal.require_user();
  stamp timestamptz := internal.clock();
  r jsonb;
  collapsed jsonb := '[]'::jsonb;
  at_index jsonb := '{}'::jsonb;
  v_id text;
  v_key text;
  v_owner text;
  v_cols text;
begin
  if not internal.is_member(p_workspace_id) then
    perform internal.refuse('P0002', 'workspace not found');
  end if;
  if not exists (select 1 from public.calendar_accounts
                 where calendar_accounts.id = p_calendar_account_id and user_id = uid) then
    perform internal.refuse('P0002', 'calendar account not found');
  end if;
  if jsonb_typeof(p_rows) is distinct from 'array' then
    perform internal.refuse('22023', 'p_rows must be a list of meetings rows');
  end if;
  -- Checked first, and collapsed by id: a later row's content in the earlier one's place.
  for r in select value from jsonb_array_elements(p_rows) loop
    if jsonb_typeof(r) <> 'object' then
      perform internal.refuse('22023', 'every row of p_rows must be an object');
    end if;
    v_id := case when jsonb_typeof(r -> 'id') = 'string' then r ->> 'id' end;
    if coalesce(v_id, '') = '' then
      perform internal.refuse('22023', 'every meetings row needs a text id');
    end if;
    if r -> 'workspace_id' is distinct from to_jsonb(p_workspace_id)
       or r -> 'calendar_account_id' is distinct from to_jsonb(p_calendar_account_id) then
      perform internal.refuse('22023', format('meeting %s belongs to another workspace or account',
                                      left(v_id, 80)));
    end if;
    for v_key in select jsonb_object_keys(r) loop
      if not exists (select 1 from information_schema.columns
                     where table_schema = 'public' and table_name = 'meetings'
                       and column_name = v_key) then
        perform internal.refuse('22023', format('meetings has no column %s', left(v_key, 80)));
      end if;
    end loop;
    if at_index ? v_id then
      collapsed := jsonb_set(collapsed, array[at_index ->> v_id], r);
    else
      at_index := at_index || jsonb_build_object(v_id, jsonb_array_length(collapsed));
      collapsed := collapsed || jsonb_build_array(r);
    end if;
  end loop;

  delete from public.meetings where workspace_id = p_workspace_id
    and calendar_account_id = p_calendar_account_id;
  for r in select value from jsonb_array_elements(collapsed) loop
    v_id := r ->> 'id';
    -- Ids are client-made: one already taken must be this account's (stored under an earlier
    -- home workspace), never someone else's meeting.
    select m.calendar_account_id into v_owner from public.meetings m where m.id = r ->> 'id';
    if found then
      if v_owner is distinct from p_calendar_account_id then
        raise exception 'meeting id % is taken', left(v_id, 80) using errcode = '23505';
      end if;
      delete from public.meetings m where m.id = r ->> 'id';
    end if;
    r := r || jsonb_build_object('created_at', stamp, 'updated_at', stamp);
    -- Only the given columns, so the others keep their defaults.
    select string_agg(quote_ident(k), ', ') into v_cols from jsonb_object_keys(r) k;
    execute format('insert into public.meetings (%1$s) select %1$s '
                   'from jsonb_populate_record(null::public.meetings, $1)', v_cols) using r;
  end loop;
end
$$;

do $$
declare
  f record;
begin
  -- Procedures are for signed-in callers; helpers stay private to them.
  for f in select p.oid::regprocedure as sig, n.nspname from pg_proc p
           join pg_namespace n on n.oid = p.pronamespace
           where n.nspname = 'public' and p.proname in (
             'ensure_personal_workspace', 'create_workspace', 'delete_workspace',
             'delete_user_account', 'complete_node', 'reopen_node', 'create_task_from_event',
             'seed_guest_board', 'next_announcement', 'mark_announcements_seen',
             'set_account_secret', 'replace_calendar_meetings')
  loop
    execute format('revoke execute on function %s from public, anon', f.sig);
    execute format('grant execute on function %s to authenticated', f.sig);
  end loop;
end
$$;
