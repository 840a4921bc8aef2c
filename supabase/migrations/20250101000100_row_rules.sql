-- Who may reach which rows: the owner, the members of a row's workspace, or everyone for the
-- published app version. Each table grants only the verbs a client may use on it.

create or replace function internal.is_member(p_workspace_id text) returns boolean
language sql stable security definer set search_path = '' as $$
  select exists (select 1 from public.workspace_members
                 where workspace_id = p_workspace_id and user_id = auth.uid())
$$;

-- The administrator is named by the platform's app metadata, which only the service can set.
create or replace function internal.is_admin() returns boolean
language sql stable set search_path = '' as $$
  select coalesce(auth.jwt() -> 'app_metadata' ->> 'role', '') = 'admin'
    and not coalesce((auth.jwt() ->> 'is_anonymous')::boolean, false)
$$;

do $$
declare
  t text;
begin
  foreach t in array array['workspaces', 'workspace_members', 'user_preferences', 'nodes',
                           'edges', 'projects', 'areas', 'node_comments', 'task_completions',
                           'workday_capacity', 'calendar_accounts', 'email_accounts',
                           'email_messages', 'meetings', 'calendar_events',
                           'google_connections', 'm365_connections',
                           'workspace_account_links', 'app_settings', 'announcements',
                           'announcement_seen']
  loop
    execute format('alter table public.%I enable row level security', t);
    execute format('revoke all on public.%I from anon, authenticated', t);
  end loop;

  -- Members of the row's workspace, every verb.
  foreach t in array array['nodes', 'edges', 'projects', 'areas', 'node_comments', 'meetings']
  loop
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format('create policy members on public.%I for all to authenticated '
                   'using (internal.is_member(workspace_id)) '
                   'with check (internal.is_member(workspace_id))', t);
  end loop;

  -- The owner, every verb.
  foreach t in array array['user_preferences', 'calendar_accounts', 'email_accounts']
  loop
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format('create policy owner on public.%I for all to authenticated '
                   'using (user_id = (select auth.uid())) '
                   'with check (user_id = (select auth.uid()))', t);
  end loop;

  -- Written by the server's functions; the owner reads, changes and removes them.
  foreach t in array array['email_messages', 'google_connections', 'm365_connections']
  loop
    execute format('grant select, update, delete on public.%I to authenticated', t);
    execute format('create policy owner_reads on public.%I for select to authenticated '
                   'using (user_id = (select auth.uid()))', t);
    execute format('create policy owner_changes on public.%I for update to authenticated '
                   'using (user_id = (select auth.uid())) '
                   'with check (user_id = (select auth.uid()))', t);
    execute format('create policy owner_removes on public.%I for delete to authenticated '
                   'using (user_id = (select auth.uid()))', t);
  end loop;

  -- The caller's own rows inside a workspace they belong to.
  foreach t in array array['workday_capacity', 'workspace_account_links']
  loop
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format('create policy own_in_member_workspace on public.%I for all to authenticated '
                   'using (user_id = (select auth.uid()) and internal.is_member(workspace_id)) '
                   'with check (user_id = (select auth.uid()) and '
                   'internal.is_member(workspace_id))', t);
  end loop;
end
$$;

-- Created and deleted only through the procedures; members read and rename them.
grant select, update on public.workspaces to authenticated;
create policy members_read on public.workspaces for select to authenticated
  using (internal.is_member(id));
create policy members_change on public.workspaces for update to authenticated
  using (internal.is_member(id)) with check (internal.is_member(id));

grant select on public.workspace_members to authenticated;
create policy own_memberships on public.workspace_members for select to authenticated
  using (user_id = (select auth.uid()));

-- Written only by the completion procedures.
grant select on public.task_completions to authenticated;
create policy members_read on public.task_completions for select to authenticated
  using (internal.is_member(workspace_id));

-- Written by the calendar synchronisation; the owner reads them.
grant select on public.calendar_events to authenticated;
create policy owner_reads on public.calendar_events for select to authenticated
  using (user_id = (select auth.uid()));

-- Everyone, the anonymous key included, reads the published version; the administrator writes.
grant select on public.app_settings to anon, authenticated;
grant insert, update, delete on public.app_settings to authenticated;
create policy everyone_reads on public.app_settings for select to anon, authenticated using (true);
create policy admin_writes on public.app_settings for all to authenticated
  using (internal.is_admin()) with check (internal.is_admin());

-- Users reach announcements through the procedures only; the administrator keeps them.
grant select, insert, update, delete on public.announcements to authenticated;
create policy admin_keeps on public.announcements for all to authenticated
  using (internal.is_admin()) with check (internal.is_admin());
-- announcement_seen: no policy, so only the procedures reach it.

-- References a client writes must name rows of the written row's own workspace (or no row at
-- all: a child and its new parent are written at the same time, and references outlive the
-- rows they named). Checked as the definer, since the caller cannot see the rows that would
-- break the rule.
create or replace function internal.refused_reference(p_columns text, p_table text)
returns void language plpgsql set search_path = '' as $$
begin
  raise exception '% of table "%" names no row within reach', p_columns, p_table
    using errcode = '23503',
          hint = 'A reference may only name rows of the same workspace that the caller can reach.';
end
$$;

create or replace function internal.names_other_workspace(p_table text, p_id text,
                                                            p_workspace_id text)
returns boolean language plpgsql stable security definer set search_path = '' as $$
declare
  found boolean;
begin
  if p_id is null then
    return false;
  end if;
  execute format('select exists (select 1 from public.%I where id = $1 and workspace_id <> $2)',
                 p_table)
    into found using p_id, p_workspace_id;
  return found;
end
$$;

-- Arguments: pairs of a column and the table its value names. Checked on insert and whenever
-- one of the columns gets a new value.
create or replace function internal.check_references() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  fresh jsonb := to_jsonb(new);
  stale jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
  col text;
begin
  for i in 0 .. tg_nargs / 2 - 1 loop
    col := tg_argv[2 * i];
    if (stale is null or stale -> col is distinct from fresh -> col)
       and internal.names_other_workspace(tg_argv[2 * i + 1], fresh ->> col,
                                          fresh ->> 'workspace_id') then
      perform internal.refused_reference(col, tg_table_name);
    end if;
  end loop;
  return new;
end
$$;

-- A task made from an event names the event; never another user's.
create or replace function internal.check_node_event() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if (tg_op = 'INSERT' or new.meeting_id is distinct from old.meeting_id)
     and exists (select 1 from public.calendar_events e
                 where e.id = new.meeting_id and e.user_id is distinct from auth.uid()) then
    perform internal.refused_reference('meeting_id', tg_table_name);
  end if;
  return new;
end
$$;

-- A link never names another user's account of its kind.
create or replace function internal.check_account_link() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  accounts text := case new.account_kind when 'calendar' then 'calendar_accounts'
                                         when 'email' then 'email_accounts'
                                         when 'google' then 'google_connections'
                                         when 'm365' then 'm365_connections' end;
  foreign_owner boolean := false;
begin
  if tg_op = 'UPDATE' and new.account_kind is not distinct from old.account_kind
     and new.account_id is not distinct from old.account_id then
    return new;
  end if;
  if accounts is not null then
    execute format('select exists (select 1 from public.%I where id = $1 and user_id <> $2)',
                   accounts)
      into foreign_owner using new.account_id, new.user_id;
  end if;
  if foreign_owner then
    perform internal.refused_reference('account_kind, account_id', tg_table_name);
  end if;
  return new;
end
$$;

create trigger node_references before insert or update on public.nodes for each row
  execute function internal.check_references('parent_id', 'nodes', 'group_id', 'nodes',
                                              'goal_id', 'nodes', 'project_id', 'projects',
                                              'area_id', 'areas', 'meeting_id', 'meetings');
create trigger node_event before insert or update on public.nodes for each row
  execute function internal.check_node_event();
create trigger edge_references before insert or update on public.edges for each row
  execute function internal.check_references('from_node', 'nodes', 'to_node', 'nodes');
create trigger comment_references before insert or update on public.node_comments for each row
  execute function internal.check_references('node_id', 'nodes');
create trigger account_link_references before insert or update
  on public.workspace_account_links for each row
  execute function internal.check_account_link();

