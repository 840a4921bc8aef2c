-- The Google and Microsoft 365 connections beside the project. `wexo-server --functions-only`
-- keeps a sign-in attempt's state in internal.oauth_states (single use, ten minutes, bound to
-- the user who started it), the connections' tokens in the vault, and the events it fetched in
-- "calendar_events". Each of these procedures is for the service role alone and acts for the
-- user named by the request's claims, never for one named in its arguments.

-- As on the local backend: one connection per Google account, one Microsoft 365 connection per
-- user. No client may insert these rows, so no project holds duplicates yet.
create unique index google_connections_account on public.google_connections(user_id, google_sub);
create unique index m365_connections_user on public.m365_connections(user_id);

create or replace function internal.connections_table(p_provider text) returns text
language plpgsql immutable set search_path = '' as $$
begin
  if p_provider = 'google' then
    return 'google_connections';
  elsif p_provider = 'm365' then
    return 'm365_connections';
  end if;
  perform internal.refuse('22023', 'p_provider must be "google" or "m365"');
end
$$;

-- Whether the caller owns the provider's connection.
create or replace function internal.owns_connection(p_provider text, p_connection_id text)
returns boolean
language plpgsql stable set search_path = '' as $$
declare
  owned boolean;
begin
  execute format('select exists (select 1 from public.%I where id = $1 and user_id = $2)',
                 internal.connections_table(p_provider))
    into owned using p_connection_id, auth.uid();
  return owned;
end
$$;

create or replace function internal.keep_oauth_state(p_state_hash text, p_provider text,
                                                     p_verifier text, p_expires_at timestamptz,
                                                     p_now timestamptz) returns void
language plpgsql security definer set search_path = '' as $$
begin
  if auth.uid() is null then
    perform internal.refuse('42501', 'not signed in');
  end if;
  perform internal.connections_table(p_provider);
  -- Abandoned attempts do not pile up.
  delete from internal.oauth_states where expires_at < p_now;
  insert into internal.oauth_states (state_hash, provider, user_id, verifier, expires_at)
  values (p_state_hash, p_provider, auth.uid(), p_verifier, p_expires_at);
end
$$;

-- The browser's return names no user: the state does. Taken once, whatever it turns out to be.
create or replace function internal.take_oauth_state(p_state_hash text)
returns table (provider text, user_id uuid, verifier text, expires_at timestamptz)
language sql security definer set search_path = '' as $$
  delete from internal.oauth_states s where s.state_hash = p_state_hash
  returning s.provider, s.user_id, s.verifier, s.expires_at
$$;

-- A connection's sealed tokens, named like the accounts' passwords so that the same trigger
-- removes them with their row.
create or replace function internal.connection_tokens(p_provider text, p_connection_id text)
returns text
language plpgsql stable security definer set search_path = '' as $$
declare
  v_value text;
begin
  if not internal.owns_connection(p_provider, p_connection_id) then
    return null;
  end if;
  select s.decrypted_secret into v_value from vault.decrypted_secrets s
  where s.name = 'wexo-account:' || p_provider || ':' || p_connection_id;
  return v_value;
end
$$;

create or replace function internal.keep_connection_tokens(p_provider text,
                                                           p_connection_id text,
                                                           p_tokens text) returns boolean
language plpgsql security definer set search_path = '' as $$
declare
  label text := 'wexo-account:' || p_provider || ':' || p_connection_id;
  v_secret uuid;
begin
  if coalesce(p_tokens, '') = '' then
    perform internal.refuse('22023', 'p_tokens must be a non-empty text');
  end if;
  if not internal.owns_connection(p_provider, p_connection_id) then
    return false;
  end if;
  delete from vault.secrets s where s.name = label;
  v_secret := vault.create_secret(p_tokens, label, 'Wexo connection tokens');
  if p_provider = 'm365' then
    update public.m365_connections set refresh_token_secret_id = v_secret::text
    where id = p_connection_id;
  end if;
  return true;
end
$$;

-- Makes or renews the caller's connection for the account the provider named, with its
-- tokens; answers its id. p_account: {"subject", "email", "hosted_domain", "tenant_id",
-- "scope_granted"}.
create or replace function internal.keep_connection(p_provider text, p_account jsonb,
                                                    p_tokens text, p_now timestamptz)
returns text
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := auth.uid();
  v_id text;
begin
  if uid is null then
    perform internal.refuse('42501', 'not signed in');
  end if;
  perform internal.connections_table(p_provider);
  if p_provider = 'google' then
    if coalesce(p_account ->> 'subject', '') = '' then
      perform internal.refuse('22023', 'a Google connection needs the account''s subject');
    end if;
    select id into v_id from public.google_connections
    where user_id = uid and google_sub = p_account ->> 'subject' for update;
    if v_id is null then
      v_id := gen_random_uuid()::text;
      insert into public.google_connections (id, user_id, google_sub, account_email,
                                             hosted_domain, scope_granted, calendar_ids,
                                             use_for_availability, created_at)
      values (v_id, uid, p_account ->> 'subject', p_account ->> 'email',
              p_account ->> 'hosted_domain', p_account ->> 'scope_granted',
              '["primary"]'::jsonb, true, p_now);
    else
      update public.google_connections set account_email = p_account ->> 'email',
        hosted_domain = p_account ->> 'hosted_domain',
        scope_granted = p_account ->> 'scope_granted', last_sync_error = null
      where id = v_id;
    end if;
  else
    select id into v_id from public.m365_connections where user_id = uid for update;
    if v_id is null then
      v_id := gen_random_uuid()::text;
      insert into public.m365_connections (id, user_id, tenant_id, account_email, scope_granted,
                                           created_at, use_for_availability)
      values (v_id, uid, p_account ->> 'tenant_id', p_account ->> 'email',
              p_account ->> 'scope_granted', p_now, true);
    else
      update public.m365_connections set tenant_id = p_account ->> 'tenant_id',
        account_email = p_account ->> 'email', scope_granted = p_account ->> 'scope_granted',
        last_sync_error = null
      where id = v_id;
    end if;
  end if;
  perform internal.keep_connection_tokens(p_provider, v_id, p_tokens);
  return v_id;
end
$$;

-- Replaces the caller's events of one source: Google's of one connection (those whose
-- "graph_event_id" starts with its id and a colon) or all of Microsoft 365's. An event that
-- comes back under its id keeps the task made from it; a calendar shared twice lists the same
-- event twice, and the first one stands.
create or replace function internal.replace_calendar_events(p_source text,
                                                            p_connection_id text,
                                                            p_rows jsonb, p_now timestamptz)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  uid uuid := auth.uid();
  v_tasks jsonb;
begin
  if not internal.owns_connection(p_source, p_connection_id) then
    perform internal.refuse('P0002', 'connection not found');
  end if;
  select coalesce(jsonb_object_agg(e.id, e.task_id), '{}'::jsonb) into v_tasks
  from public.calendar_events e
  where e.user_id = uid and e.source = p_source and e.task_id is not null
    and (p_source <> 'google' or left(e.graph_event_id, length(p_connection_id) + 1)
                                 = p_connection_id || ':');
  delete from public.calendar_events e
  where e.user_id = uid and e.source = p_source
    and (p_source <> 'google' or left(e.graph_event_id, length(p_connection_id) + 1)
                                 = p_connection_id || ':');
  insert into public.calendar_events (id, user_id, source, source_uid, instance_start,
                                      starts_at, ends_at, is_all_day, subject, location,
                                      organizer_email, web_link, is_cancelled, is_tentative,
                                      task_id, synced_at, graph_event_id)
  select r.id, uid, p_source, r.source_uid, r.instance_start, r.starts_at, r.ends_at,
         coalesce(r.is_all_day, false), r.subject, r.location, r.organizer_email, r.web_link,
         false, coalesce(r.is_tentative, false), v_tasks ->> r.id, p_now, r.graph_event_id
  from jsonb_to_recordset(coalesce(p_rows, '[]'::jsonb)) as r(
         id text, source_uid text, instance_start timestamptz, starts_at timestamptz,
         ends_at timestamptz, is_all_day boolean, subject text, location text,
         organizer_email text, web_link text, is_tentative boolean, graph_event_id text)
  where r.id is not null
  on conflict (id) do nothing;
end
$$;

revoke execute on function internal.connections_table(text),
  internal.owns_connection(text, text) from public, anon, authenticated;
revoke execute on function internal.keep_oauth_state(text, text, text, timestamptz, timestamptz),
  internal.take_oauth_state(text), internal.connection_tokens(text, text),
  internal.keep_connection_tokens(text, text, text),
  internal.keep_connection(text, jsonb, text, timestamptz),
  internal.replace_calendar_events(text, text, jsonb, timestamptz)
  from public, anon, authenticated;
grant execute on function internal.keep_oauth_state(text, text, text, timestamptz, timestamptz),
  internal.take_oauth_state(text), internal.connection_tokens(text, text),
  internal.keep_connection_tokens(text, text, text),
  internal.keep_connection(text, jsonb, text, timestamptz),
  internal.replace_calendar_events(text, text, jsonb, timestamptz)
  to service_role;

-- A connection the owner deletes takes its tokens, its events and its account links along.
create or replace function internal.connection_gone() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  delete from vault.secrets where name = 'wexo-account:' || tg_argv[0] || ':' || old.id;
  delete from public.calendar_events e
  where e.user_id = old.user_id and e.source = tg_argv[0]
    and (tg_argv[0] <> 'google' or left(e.graph_event_id, length(old.id) + 1) = old.id || ':');
  delete from public.workspace_account_links l
  where l.account_kind = tg_argv[0] and l.account_id = old.id;
  return old;
end
$$;
create trigger google_connection_gone after delete on public.google_connections
  for each row execute function internal.connection_gone('google');
create trigger m365_connection_gone after delete on public.m365_connections
  for each row execute function internal.connection_gone('m365');
