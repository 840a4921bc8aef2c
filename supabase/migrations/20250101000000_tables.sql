-- Wexo's tables on a hosted project: the same rows the embedded backend keeps, with proper
-- types. Users are the platform's auth.users; every other id is text, as clients make them.

-- Helpers the rules and procedures share. Not in "public", so the data API does not offer them.
create schema if not exists internal;
grant usage on schema internal to anon, authenticated;

-- "Now" for stamps and scores. A session may pin it (tests do, through the setting
-- "wexo.pinned_now"); the data API never sets it.
create or replace function internal.clock() returns timestamptz
language sql stable set search_path = '' as $$
  select coalesce(nullif(current_setting('wexo.pinned_now', true), '')::timestamptz, now())
$$;

create or replace function internal.set_updated_at() returns trigger
language plpgsql set search_path = '' as $$
begin
  new.updated_at := internal.clock();
  return new;
end
$$;

create table public.workspaces (
  id text primary key default gen_random_uuid()::text,
  name text not null,
  color text not null default '#0284C7',
  icon text,
  owner_id uuid references auth.users(id) on delete set null,
  is_personal boolean not null default false,
  work_start_hour bigint default 8,
  work_end_hour bigint default 18,
  rail_start_hour bigint default 0,
  rail_end_hour bigint default 24,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);

create table public.workspace_members (
  workspace_id text not null references public.workspaces(id) on delete cascade,
  user_id uuid not null default auth.uid() references auth.users(id) on delete cascade,
  role text not null default 'owner',
  created_at timestamptz not null default now(),
  primary key (workspace_id, user_id)
);
create index workspace_members_user on public.workspace_members(user_id);

create table public.user_preferences (
  user_id uuid primary key default auth.uid() references auth.users(id) on delete cascade,
  display_name text, avatar_path text, language text,
  is_dark boolean, theme_preset text, primary_color bigint,
  font_family text, bg_style text, ui_scale double precision,
  glow_stops_count bigint, glow_c1 bigint, glow_c2 bigint, glow_c3 bigint,
  note_folders jsonb, group_titles jsonb, time_zone text,
  enable_calendar boolean, enable_email boolean,
  enable_notes_studio boolean, work_day_minutes bigint,
  work_start_hour bigint, work_end_hour bigint,
  show_today_capacity_outline boolean, count_tentative_meetings boolean,
  email_task_reminders boolean, email_overdue_digest boolean,
  email_notify_hour bigint, onboarding_hints_seen jsonb,
  onboarding_demo_seeded boolean, onboarding_demo_node_ids jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);

create table public.nodes (
  id text primary key,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  title text not null default '',
  body text,
  kind text not null default 'task',
  status text default 'open',
  stars bigint not null default 0,
  defer_count bigint not null default 0,
  defer_date timestamptz,
  due_date timestamptz,
  deadline timestamptz,
  deadline_time text,
  estimate_min bigint,
  lane_override text,
  hold boolean not null default false,
  hard_start boolean not null default false,
  parent_id text,
  group_id text,
  goal_id text,
  reminder_days bigint,
  project_id text,
  project text,
  area text,
  area_id text,
  meeting_id text,
  recurrence_freq text,
  recurrence_interval bigint not null default 1,
  recurrence_anchor text not null default 'due_date',
  recurrence_until date,
  series_id text,
  sort_order double precision not null default 0,
  completed_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz,
  touched_at timestamptz,
  file_path text,
  file_name text,
  file_mime text,
  file_size bigint,
  goal_start date,
  goal_end date,
  goal_mode text,
  goal_current double precision,
  goal_target double precision,
  goal_unit text
);
-- The board's order, so a page is read along the index rather than sorted.
create index nodes_workspace on public.nodes(workspace_id, sort_order, created_at);
create index nodes_parent on public.nodes(parent_id);
create index nodes_series on public.nodes(series_id);

create table public.edges (
  workspace_id text not null references public.workspaces(id) on delete cascade,
  from_node text not null,
  to_node text not null,
  type text not null default 'blocks',
  created_at timestamptz not null default now(),
  -- Two nodes may be related in more than one way; each type is stored once.
  primary key (workspace_id, from_node, to_node, type)
);

create table public.projects (
  id text primary key default gen_random_uuid()::text,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  name text not null,
  color text default '#0284C7',
  icon text,
  description text,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);
create index projects_workspace on public.projects(workspace_id);

create table public.areas (
  id text primary key default gen_random_uuid()::text,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  name text not null,
  created_at timestamptz not null default now(),
  unique (workspace_id, name)
);

create table public.node_comments (
  id text primary key default gen_random_uuid()::text,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  node_id text not null,
  user_id uuid default auth.uid(),
  author_name text,
  content text not null default '',
  created_at timestamptz not null default now(),
  updated_at timestamptz
);
create index node_comments_workspace on public.node_comments(workspace_id, created_at);

create table public.task_completions (
  id text primary key,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  node_id text not null,
  completed_at timestamptz not null,
  created_at timestamptz,
  estimate_min bigint,
  is_root boolean not null default false,
  project_id text,
  deadline timestamptz
);
create index task_completions_workspace on public.task_completions(workspace_id, completed_at);
create index task_completions_node on public.task_completions(node_id);

create table public.workday_capacity (
  workspace_id text not null references public.workspaces(id) on delete cascade,
  user_id uuid not null default auth.uid() references auth.users(id) on delete cascade,
  day date not null,
  free_minutes bigint,
  created_at timestamptz not null default now(),
  primary key (workspace_id, user_id, day)
);

create table public.calendar_accounts (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users(id) on delete cascade,
  workspace_id text, name text, account_type text default 'caldav',
  server_url text, username text, encrypted_password text,
  password_secret_id text, color text, is_active boolean default true,
  use_for_availability boolean not null default true,
  sync_status text default 'idle', last_synced_at timestamptz,
  error_message text,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);

create table public.email_accounts (
  id text primary key default gen_random_uuid()::text,
  user_id uuid not null default auth.uid() references auth.users(id) on delete cascade,
  workspace_id text, name text, email_address text,
  account_type text default 'imap', server_host text,
  server_port bigint default 993, use_ssl boolean default true,
  username text, encrypted_password text, password_secret_id text,
  color text, is_active boolean default true,
  sync_status text default 'idle', last_synced_at timestamptz,
  error_message text,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);

create table public.email_messages (
  id text primary key,
  user_id uuid not null references auth.users(id) on delete cascade,
  account_id text not null,
  account_name text, account_color text,
  sender_name text, sender_email text, recipient text, subject text,
  snippet text, body_text text, received_at timestamptz,
  is_read boolean default false, is_starred boolean default false,
  has_attachments boolean default false, related_node_id text,
  created_at timestamptz not null default now()
);
create index email_messages_account on public.email_messages(account_id, received_at);

create table public.meetings (
  id text primary key,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  calendar_account_id text,
  title text, description text, location text,
  start_time timestamptz, end_time timestamptz,
  is_all_day boolean default false, is_tentative boolean default false,
  uid text, color text,
  created_at timestamptz not null default now(),
  updated_at timestamptz
);
create index meetings_workspace on public.meetings(workspace_id);
create index meetings_account on public.meetings(calendar_account_id);

create table public.calendar_events (
  id text primary key,
  user_id uuid not null references auth.users(id) on delete cascade,
  source text default 'm365', source_uid text, instance_start timestamptz,
  starts_at timestamptz, ends_at timestamptz, is_all_day boolean default false,
  subject text, location text, organizer_email text, web_link text,
  is_cancelled boolean default false, is_tentative boolean default false,
  task_id text, synced_at timestamptz, graph_event_id text
);
create index calendar_events_user on public.calendar_events(user_id, starts_at);

create table public.google_connections (
  id text primary key,
  user_id uuid not null references auth.users(id) on delete cascade,
  google_sub text, account_email text, hosted_domain text,
  scope_granted text, calendar_ids jsonb,
  use_for_availability boolean not null default true,
  last_sync_at timestamptz, last_sync_error text,
  created_at timestamptz not null default now()
);

create table public.m365_connections (
  id text primary key,
  user_id uuid not null references auth.users(id) on delete cascade,
  tenant_id text, account_email text, refresh_token_secret_id text,
  scope_granted text, delta_link text, last_sync_at timestamptz,
  last_sync_error text,
  created_at timestamptz not null default now(),
  use_for_availability boolean not null default true
);

create table public.workspace_account_links (
  workspace_id text not null references public.workspaces(id) on delete cascade,
  account_kind text not null,
  account_id text not null,
  user_id uuid not null default auth.uid() references auth.users(id) on delete cascade,
  show_in_inbox boolean not null default true,
  show_in_calendar boolean not null default true,
  created_at timestamptz not null default now(),
  primary key (workspace_id, account_kind, account_id)
);

create table public.app_settings (
  id bigint primary key default 1 check (id = 1),
  app_version text,
  updated_at timestamptz
);

create table public.announcements (
  id text primary key default gen_random_uuid()::text,
  title text not null default '',
  body text not null default '',
  title_en text, body_en text, image_url text, link_url text,
  link_label text, link_label_en text,
  is_active boolean not null default false,
  published_at timestamptz,
  created_at timestamptz not null default now()
);

create table public.announcement_seen (
  user_id uuid not null references auth.users(id) on delete cascade,
  announcement_id text not null references public.announcements(id) on delete cascade,
  seen_at timestamptz not null default now(),
  primary key (user_id, announcement_id)
);

-- A deleted account takes its messages and meetings along, also those in workspaces shared
-- with others. Not foreign keys: a message or meeting may also come from a connection.
-- Arguments: the table and column of the rows that go with the deleted row's id.
create or replace function internal.take_along() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  execute format('delete from public.%I where %I = $1', tg_argv[0], tg_argv[1]) using old.id;
  return old;
end
$$;
create trigger email_account_gone after delete on public.email_accounts
  for each row execute function internal.take_along('email_messages', 'account_id');
create trigger calendar_account_gone after delete on public.calendar_accounts
  for each row execute function internal.take_along('meetings', 'calendar_account_id');

do $$
declare
  t text;
begin
  foreach t in array array['workspaces', 'user_preferences', 'nodes', 'projects',
                           'node_comments', 'calendar_accounts', 'email_accounts', 'meetings',
                           'app_settings']
  loop
    execute format('create trigger %I before update on public.%I for each row '
                   'execute function internal.set_updated_at()', t || '_updated_at', t);
  end loop;
end
$$;
