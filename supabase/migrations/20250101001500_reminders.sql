-- What the functions' server mails reminders and overdue digests from: the open tasks with a
-- deadline, each with its workspace's owner and that owner's mail settings. Only confirmed,
-- named accounts get mail. The server keeps what it mailed itself, so this only reads; only
-- the service role may call it.

create or replace function internal.reminder_rows()
returns table (node_id text, workspace_id text, workspace_name text, title text,
               deadline text, reminder_days bigint, user_id text, email text, language text,
               time_zone text, email_task_reminders boolean, email_overdue_digest boolean,
               email_notify_hour bigint)
language sql stable security definer set search_path = '' as $$
  select n.id, w.id, w.name, n.title, internal.stamp_text(n.deadline), n.reminder_days,
         u.id::text, u.email, p.language, p.time_zone, p.email_task_reminders,
         p.email_overdue_digest, p.email_notify_hour
  from public.nodes n
  join public.workspaces w on w.id = n.workspace_id
  join auth.users u on u.id = w.owner_id
  left join public.user_preferences p on p.user_id = u.id
  where n.deadline is not null and coalesce(n.status, '') not in ('done', 'dropped')
    and u.email is not null and u.email_confirmed_at is not null and not u.is_anonymous
  order by u.id, n.deadline, n.id
$$;
revoke execute on function internal.reminder_rows() from public, anon, authenticated;
grant execute on function internal.reminder_rows() to service_role;
