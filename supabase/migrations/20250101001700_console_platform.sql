-- The console's actions beside the project that the platform's own services carry out with the
-- functions' server: usage figures from a daily record of who was active, the bulk mail's
-- recipients and record, the account a confirmation is resent to, and the public bucket of the
-- announcements' pictures. Each procedure is the service role's alone and still answers only
-- when the claims name the administrator.

create table internal.user_activity (
  user_id uuid not null references auth.users(id) on delete cascade,
  day date not null,
  last_at timestamptz not null,
  primary key (user_id, day)
);
create index user_activity_day on internal.user_activity(day);
alter table internal.user_activity enable row level security;
revoke all on internal.user_activity from public, anon, authenticated;
grant select, insert, update, delete on internal.user_activity to service_role;

create or replace function internal.note_activity(p_user_id uuid, p_at timestamptz)
returns void
language sql security definer set search_path = '' as $$
  insert into internal.user_activity (user_id, day, last_at)
  select p_user_id, (p_at at time zone 'UTC')::date, p_at
  where p_user_id is not null and p_at is not null
  on conflict (user_id, day) do update
    set last_at = greatest(internal.user_activity.last_at, excluded.last_at)
$$;
revoke execute on function internal.note_activity(uuid, timestamptz)
  from public, anon, authenticated;

-- A node written by a signed-in user is their activity that day; the service's own writes
-- (imported events, sweeps) are nobody's. Once per statement: a change of many nodes is one
-- moment of one user.
create or replace function internal.note_node_activity() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.note_activity(auth.uid(), now());
  return null;
end
$$;
revoke execute on function internal.note_node_activity() from public, anon, authenticated;
drop trigger if exists nodes_note_activity on public.nodes;
create trigger nodes_note_activity after insert or update on public.nodes
  for each statement execute function internal.note_node_activity();

create or replace function internal.note_sign_in_activity() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if new.last_sign_in_at is distinct from old.last_sign_in_at then
    perform internal.note_activity(new.id, new.last_sign_in_at);
  end if;
  return null;
end
$$;
revoke execute on function internal.note_sign_in_activity() from public, anon, authenticated;
drop trigger if exists users_note_sign_in_activity on auth.users;
create trigger users_note_sign_in_activity after update of last_sign_in_at on auth.users
  for each row execute function internal.note_sign_in_activity();

-- What was known before the record began: each account's latest sign-in.
insert into internal.user_activity (user_id, day, last_at)
select id, (last_sign_in_at at time zone 'UTC')::date, last_sign_in_at from auth.users
where last_sign_in_at is not null
on conflict (user_id, day) do nothing;

-- {"metrics": {...}, "series": [...]}: the figures as the local backend gives them, one point
-- per UTC day from the first registration (at most 730 days back) to today.
create or replace function internal.console_metrics(p_now timestamptz) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v_today date := (p_now at time zone 'UTC')::date;
  v_first date;
  v_metrics jsonb;
  v_series jsonb;
begin
  perform internal.require_admin();
  with last_active as (
    select a.user_id, max(a.last_at) as at from internal.user_activity a
    join auth.users u on u.id = a.user_id where not coalesce(u.is_anonymous, false)
    group by a.user_id
  )
  select jsonb_build_object(
    'total_users', (select count(*) from auth.users where not coalesce(is_anonymous, false)),
    'active_users_24h', (select count(*) from last_active where at > p_now - interval '24 hours'),
    'active_users_7d', (select count(*) from last_active where at > p_now - interval '7 days'),
    'active_users_30d', (select count(*) from last_active where at > p_now - interval '30 days'),
    'total_nodes', (select count(*) from public.nodes),
    'nodes_added_24h', (select count(*) from public.nodes
                        where created_at > p_now - interval '24 hours'),
    'nodes_added_7d', (select count(*) from public.nodes where created_at > p_now - interval '7 days'),
    'nodes_added_30d', (select count(*) from public.nodes
                        where created_at > p_now - interval '30 days'),
    'nodes_changed_24h', (select count(*) from public.nodes
                          where coalesce(updated_at, created_at) > p_now - interval '24 hours'),
    'nodes_changed_7d', (select count(*) from public.nodes
                         where coalesce(updated_at, created_at) > p_now - interval '7 days'),
    'nodes_changed_30d', (select count(*) from public.nodes
                          where coalesce(updated_at, created_at) > p_now - interval '30 days'))
  into v_metrics;

  select min((created_at at time zone 'UTC')::date) into v_first from auth.users
  where not coalesce(is_anonymous, false);
  if v_first is null or v_first > v_today then
    return jsonb_build_object('metrics', v_metrics, 'series', '[]'::jsonb);
  end if;
  v_first := greatest(v_first, v_today - 729);
  select jsonb_agg(jsonb_build_object(
           'day', to_char(d.day, 'YYYY-MM-DD'),
           'registered', (select count(*) from auth.users u
                          where not coalesce(u.is_anonymous, false)
                            and (u.created_at at time zone 'UTC')::date = d.day),
           'active_users', (select count(*) from internal.user_activity a
                            join auth.users u on u.id = a.user_id
                            where not coalesce(u.is_anonymous, false) and a.day = d.day),
           'items_created', (select count(*) from public.nodes n
                             where (n.created_at at time zone 'UTC')::date = d.day),
           'items_changed', (select count(*) from public.nodes n
                             where (coalesce(n.updated_at, n.created_at) at time zone 'UTC')::date
                                   = d.day))
         order by d.day)
  into v_series
  from (select g::date as day from generate_series(v_first, v_today, interval '1 day') g) d;
  return jsonb_build_object('metrics', v_metrics, 'series', coalesce(v_series, '[]'::jsonb));
end
$$;

-- The bulk mail's recipients in the order asked, each with what decides whether it may go:
-- null columns for an id that names no account.
create or replace function internal.console_recipients(p_ids text[])
returns table (user_id text, email text, is_anonymous boolean, display_name text)
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return query
  select i.id, u.email::text, u.is_anonymous,
         coalesce(nullif(btrim(p.display_name), ''),
                  nullif(btrim(u.raw_user_meta_data ->> 'display_name'), ''),
                  nullif(btrim(u.raw_user_meta_data ->> 'full_name'), ''),
                  nullif(btrim(u.raw_user_meta_data ->> 'name'), ''), '')
  from unnest(p_ids) with ordinality as i(id, position)
  left join auth.users u on u.id::text = i.id
  left join public.user_preferences p on p.user_id = u.id
  order by i.position;
end
$$;

create or replace function internal.console_note_mail(p_user_id uuid, p_subject text,
                                                      p_at timestamptz)
returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  insert into internal.admin_mail_log (user_id, subject, sent_at)
  values (p_user_id, p_subject, p_at);
end
$$;

-- The account a confirmation would be resent to: none, a guest's, or whether it is confirmed.
create or replace function internal.console_account(p_email text)
returns table (user_id text, is_anonymous boolean, confirmed boolean)
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return query
  select u.id::text, coalesce(u.is_anonymous, false), u.email_confirmed_at is not null
  from auth.users u where lower(u.email) = lower(btrim(p_email));
end
$$;

revoke execute on function internal.console_metrics(timestamptz),
  internal.console_recipients(text[]), internal.console_note_mail(uuid, text, timestamptz),
  internal.console_account(text)
  from public, anon, authenticated;
grant execute on function internal.console_metrics(timestamptz),
  internal.console_recipients(text[]), internal.console_note_mail(uuid, text, timestamptz),
  internal.console_account(text)
  to service_role;

-- The announcements' pictures: anyone may read them; only the service writes them.
insert into storage.buckets (id, name, public, file_size_limit, allowed_mime_types)
values ('announcement-images', 'announcement-images', true, 3145728,
        array['image/png', 'image/jpeg', 'image/gif', 'image/webp'])
on conflict (id) do update set public = excluded.public,
                               file_size_limit = excluded.file_size_limit,
                               allowed_mime_types = excluded.allowed_mime_types;
