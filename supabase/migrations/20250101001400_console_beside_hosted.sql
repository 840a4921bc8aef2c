-- The console's actions beside the project whose rows the project keeps: the published
-- version and the announcements (written as the administrator under the row rules), how many
-- users have seen each announcement, and the payment provider's export. Each procedure answers
-- the administrator only.

create or replace function internal.require_admin() returns void
language plpgsql stable set search_path = '' as $$
begin
  if not internal.is_admin() then
    perform internal.refuse('42501', 'Only the administrator may use the console');
  end if;
end
$$;
revoke execute on function internal.require_admin() from public, anon, authenticated;

create or replace function internal.console_announcements() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return coalesce((
    select jsonb_agg(jsonb_build_object(
             'id', a.id, 'title', a.title, 'body', a.body, 'title_en', a.title_en,
             'body_en', a.body_en, 'image_url', a.image_url, 'link_url', a.link_url,
             'link_label', a.link_label, 'link_label_en', a.link_label_en,
             'is_active', a.is_active,
             'published_at', internal.stamp_text(a.published_at),
             'created_at', internal.stamp_text(a.created_at),
             'seen_count', (select count(*) from public.announcement_seen s
                            where s.announcement_id = a.id))
           order by a.created_at desc, a.id)
    from public.announcements a), '[]'::jsonb);
end
$$;

-- A republished announcement is shown to everyone once more.
create or replace function internal.console_forget_seen(p_announcement_id text) returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  delete from public.announcement_seen where announcement_id = p_announcement_id;
end
$$;

create or replace function internal.console_billing() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return jsonb_build_object(
    'facts', coalesce((
      select jsonb_agg(jsonb_build_object(
               'kind', f.kind, 'amount_cents', f.amount_cents,
               'started_at', internal.stamp_text(f.started_at), 'cycle', f.cycle,
               'cycle_frequency', f.cycle_frequency,
               'ended_at', internal.stamp_text(f.ended_at), 'ref_id', f.ref_id)
             order by f.position)
      from internal.billing_facts f), '[]'::jsonb),
    'transactions', coalesce((
      select jsonb_agg(jsonb_build_object(
               'billed_at', internal.stamp_text(t.billed_at), 'gross_cents', t.gross_cents,
               'tax_cents', t.tax_cents, 'fee_cents', t.fee_cents, 'net_cents', t.net_cents,
               'kind', t.kind, 'subscription_id', t.subscription_id)
             order by t.position)
      from internal.billing_transactions t), '[]'::jsonb));
end
$$;

-- The export replaces what was loaded before, whole or not at all.
create or replace function internal.console_replace_billing(p_facts jsonb, p_transactions jsonb)
returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  delete from internal.billing_facts where true;
  delete from internal.billing_transactions where true;
  insert into internal.billing_facts (position, kind, amount_cents, started_at, cycle,
                                      cycle_frequency, ended_at, ref_id)
  select f.n, f.e ->> 'kind', (f.e ->> 'amount_cents')::bigint,
         (f.e ->> 'started_at')::timestamptz, f.e ->> 'cycle',
         coalesce((f.e ->> 'cycle_frequency')::bigint, 1), (f.e ->> 'ended_at')::timestamptz,
         f.e ->> 'ref_id'
  from jsonb_array_elements(coalesce(p_facts, '[]'::jsonb)) with ordinality as f(e, n);
  insert into internal.billing_transactions (position, billed_at, gross_cents, tax_cents,
                                             fee_cents, net_cents, kind, subscription_id)
  select t.n, (t.e ->> 'billed_at')::timestamptz, (t.e ->> 'gross_cents')::bigint,
         (t.e ->> 'tax_cents')::bigint, (t.e ->> 'fee_cents')::bigint,
         (t.e ->> 'net_cents')::bigint, t.e ->> 'kind', t.e ->> 'subscription_id'
  from jsonb_array_elements(coalesce(p_transactions, '[]'::jsonb)) with ordinality as t(e, n);
end
$$;

revoke execute on function internal.console_announcements(),
  internal.console_forget_seen(text), internal.console_billing(),
  internal.console_replace_billing(jsonb, jsonb) from public, anon;
grant execute on function internal.console_announcements(),
  internal.console_forget_seen(text), internal.console_billing(),
  internal.console_replace_billing(jsonb, jsonb) to authenticated;

-- One user's detail, as the local backend's console shows it: what they keep, what their items
-- are, their preferences and the last thirty UTC days of their items; null for an unknown user.
create or replace function internal.console_user_detail(p_user_id uuid, p_now timestamptz)
returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v_providers jsonb;
  v_today date := (p_now at time zone 'UTC')::date;
  v_detail jsonb;
begin
  perform internal.require_admin();
  select u.raw_app_meta_data -> 'providers' into v_providers from auth.users u
  where u.id = p_user_id;
  if not found then
    return null;
  end if;
  with owned as (
    select n.* from public.nodes n join public.workspaces w on w.id = n.workspace_id
    where w.owner_id = p_user_id
  )
  select jsonb_build_object(
    'workspaces', (select count(*) from public.workspace_members m where m.user_id = p_user_id),
    'projects', (select count(*) from public.projects p
                 join public.workspaces w on w.id = p.workspace_id where w.owner_id = p_user_id),
    'file_bytes', (select coalesce(sum((o.metadata ->> 'size')::bigint), 0)
                   from storage.objects o where o.owner_id = p_user_id::text),
    'comments', (select count(*) from public.node_comments c where c.user_id = p_user_id),
    'calendar_accounts', (select count(*) from public.calendar_accounts a
                          where a.user_id = p_user_id),
    'email_accounts', (select count(*) from public.email_accounts a where a.user_id = p_user_id),
    'm365_connections', (select count(*) from public.m365_connections c
                         where c.user_id = p_user_id),
    'google_connections', (select count(*) from public.google_connections c
                           where c.user_id = p_user_id),
    'mails_sent', (select count(*) from internal.admin_mail_log l where l.user_id = p_user_id),
    'items_total', (select count(*) from owned),
    'tasks_open', (select count(*) from owned
                   where kind = 'task' and coalesce(status, 'open') = 'open'),
    'tasks_done', (select count(*) from owned where kind = 'task' and status = 'done'),
    'tasks_done_7d', (select count(*) from owned where kind = 'task' and status = 'done'
                        and completed_at > p_now - interval '7 days'),
    'tasks_done_30d', (select count(*) from owned where kind = 'task' and status = 'done'
                         and completed_at > p_now - interval '30 days'),
    'items_created_7d', (select count(*) from owned where created_at > p_now - interval '7 days'),
    'items_created_30d', (select count(*) from owned
                          where created_at > p_now - interval '30 days'),
    'subtasks', (select count(*) from owned where coalesce(parent_id, '') <> ''),
    'recurring', (select count(*) from owned
                  where coalesce(recurrence_freq, '') not in ('', 'none')),
    'with_reminder', (select count(*) from owned where reminder_days is not null),
    'with_deadline', (select count(*) from owned where deadline is not null),
    'items_by_kind', coalesce((select jsonb_object_agg(k.kind, k.total)
                               from (select kind, count(*) as total from owned group by kind) k),
                              '{}'::jsonb),
    'preferences', coalesce((
      select jsonb_build_object(
               'language', p.language, 'time_zone', p.time_zone,
               'is_dark', coalesce(p.is_dark, false),
               'enable_calendar', coalesce(p.enable_calendar, false),
               'enable_email', coalesce(p.enable_email, false),
               'enable_notes_studio', coalesce(p.enable_notes_studio, false),
               'email_overdue_digest', coalesce(p.email_overdue_digest, false),
               'hints_seen', case jsonb_typeof(p.onboarding_hints_seen)
                               when 'array' then jsonb_array_length(p.onboarding_hints_seen)
                               else 0 end)
      from public.user_preferences p where p.user_id = p_user_id), '{}'::jsonb),
    'providers', case jsonb_typeof(v_providers) when 'array' then v_providers
                                                else '[]'::jsonb end,
    'daily', (
      select jsonb_agg(jsonb_build_object(
               'day', to_char(d.day, 'YYYY-MM-DD'),
               'created', (select count(*) from owned
                           where (created_at at time zone 'UTC')::date = d.day),
               'changed', (select count(*) from owned
                           where (coalesce(updated_at, created_at) at time zone 'UTC')::date
                                 = d.day),
               'completed', (select count(*) from owned
                             where (completed_at at time zone 'UTC')::date = d.day))
             order by d.day)
      from (select g::date as day
            from generate_series(v_today - 29, v_today, interval '1 day') g) d))
  into v_detail;
  return v_detail;
end
$$;
revoke execute on function internal.console_user_detail(uuid, timestamptz) from public, anon;
grant execute on function internal.console_user_detail(uuid, timestamptz) to authenticated;

-- An account with every row it owns, its workspaces without other members and its avatar: what
-- a user deleting their own account and the administrator deleting one both do.
create or replace function internal.delete_account(p_user_id uuid) returns void
language plpgsql security definer set search_path = '' as $$
declare
  ws text;
begin
  for ws in select m.workspace_id from public.workspace_members m
            where m.user_id = p_user_id and not exists (
              select 1 from public.workspace_members o
              where o.workspace_id = m.workspace_id and o.user_id <> m.user_id)
  loop
    perform internal.drop_workspace(ws);
  end loop;
  delete from storage.objects where bucket_id = 'avatars'
    and (storage.foldername(name))[1] = p_user_id::text;
  delete from auth.users where id = p_user_id;
end
$$;
revoke execute on function internal.delete_account(uuid) from public, anon, authenticated;

create or replace function public.delete_user_account() returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.delete_account(internal.require_user());
end
$$;

-- The administrator deletes another account; false when there is none.
create or replace function internal.console_delete_user(p_user_id uuid) returns boolean
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  if p_user_id = auth.uid() then
    perform internal.refuse('22023',
                            'The administrator''s own account cannot be deleted from the console');
  end if;
  if not exists (select 1 from auth.users where id = p_user_id) then
    return false;
  end if;
  perform internal.delete_account(p_user_id);
  return true;
end
$$;
revoke execute on function internal.console_delete_user(uuid) from public, anon;
grant execute on function internal.console_delete_user(uuid) to authenticated;
