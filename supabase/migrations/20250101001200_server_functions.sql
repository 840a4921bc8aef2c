-- The server functions beside the project: `wexo-server --functions-only` reads and writes the
-- functions' rows as the calling user (the "authenticated" role with the user's claims), so the
-- row rules decide; it reaches kept secrets only through one procedure the service role alone
-- may call. The tables the functions keep for themselves are the service's only.

grant usage on schema internal to service_role;

-- The administrator is the same person on both paths: the user whose confirmed address is the
-- one configured as the administrator's (`admin_email`). The project's operator names it once:
--   select internal.set_admin_email('admin@example.com');   -- as the service or the owner
create table internal.admin_address (
  only_row boolean primary key default true check (only_row),
  email text not null check (email = lower(btrim(email)) and email <> '')
);
revoke all on internal.admin_address from public, anon, authenticated;

create or replace function internal.set_admin_email(p_email text) returns void
language sql security definer set search_path = '' as $$
  insert into internal.admin_address (only_row, email) values (true, lower(btrim(p_email)))
  on conflict (only_row) do update set email = excluded.email
$$;
revoke execute on function internal.set_admin_email(text) from public, anon, authenticated;
grant execute on function internal.set_admin_email(text) to service_role;

-- Replaces the rule of the app metadata: the token's claims no longer name the administrator,
-- the confirmed address of the caller's own account does.
create or replace function internal.is_admin() returns boolean
language sql stable security definer set search_path = '' as $$
  select exists (
    select 1 from auth.users u join internal.admin_address a on lower(u.email) = a.email
    where u.id = auth.uid() and u.email_confirmed_at is not null
      and not coalesce(u.is_anonymous, false))
$$;

-- The password kept for a user's calendar or mail account, for the functions' server acting
-- for that user. Only the service role may call it; the account must be the user's.
create or replace function internal.account_secret(p_user_id uuid, p_kind text,
                                                   p_account_id text) returns text
language plpgsql stable security definer set search_path = '' as $$
declare
  accounts text := case p_kind when 'calendar' then 'calendar_accounts'
                               when 'email' then 'email_accounts' end;
  v_secret text;
  v_value text;
begin
  if accounts is null then
    perform internal.refuse('22023', 'p_kind must be "calendar" or "email"');
  end if;
  execute format('select password_secret_id from public.%I where id = $1 and user_id = $2',
                 accounts) into v_secret using p_account_id, p_user_id;
  if v_secret is null then
    return null;
  end if;
  select s.decrypted_secret into v_value from vault.decrypted_secrets s
  where s.id::text = v_secret and s.name = 'wexo-account:' || p_kind || ':' || p_account_id;
  return v_value;
end
$$;
revoke execute on function internal.account_secret(uuid, text, text)
  from public, anon, authenticated;
grant execute on function internal.account_secret(uuid, text, text) to service_role;

-- The feedback identity names the caller's address only once they have confirmed it.
create or replace function internal.own_confirmed_email() returns text
language sql stable security definer set search_path = '' as $$
  select u.email from auth.users u
  where u.id = auth.uid() and u.email_confirmed_at is not null
    and not coalesce(u.is_anonymous, false)
$$;
revoke execute on function internal.own_confirmed_email() from public, anon;
grant execute on function internal.own_confirmed_email() to authenticated;

-- The mail function stores what it fetched as the account's owner; only into the owner's own
-- account.
grant insert on public.email_messages to authenticated;
create policy owner_fetches on public.email_messages for insert to authenticated
  with check (user_id = (select auth.uid())
              and exists (select 1 from public.email_accounts a
                          where a.id = account_id and a.user_id = (select auth.uid())));

-- The console's list of accounts and guests, newest first, for the administrator only.
-- Activity is the latest sign-in or node change in a workspace the user owns.
create or replace function internal.console_users(p_now timestamptz) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v_rows jsonb;
begin
  if not internal.is_admin() then
    perform internal.refuse('42501', 'Only the administrator may use the console');
  end if;
  with owned as (
    select w.owner_id as user_id, coalesce(n.updated_at, n.created_at) as changed_at
    from public.nodes n join public.workspaces w on w.id = n.workspace_id
    where w.owner_id is not null
  ), changes as (
    select user_id, count(*) as total, count(*) filter (where changed_at > p_now - interval '1 day')
             as changed, max(changed_at) as last_change
    from owned group by user_id
  ), listed as (
    select u.*, p.display_name, c.total, c.changed, c.last_change,
           nullif(greatest(coalesce(u.last_sign_in_at, '-infinity'),
                           coalesce(c.last_change, '-infinity')), '-infinity') as last_active
    from auth.users u
    left join public.user_preferences p on p.user_id = u.id
    left join changes c on c.user_id = u.id
  )
  select coalesce(jsonb_agg(jsonb_build_object(
           'id', l.id,
           'email', l.email,
           'name', coalesce(nullif(btrim(l.display_name), ''),
                            nullif(btrim(l.raw_user_meta_data ->> 'display_name'), ''),
                            nullif(btrim(l.raw_user_meta_data ->> 'full_name'), ''),
                            nullif(btrim(l.raw_user_meta_data ->> 'name'), ''), ''),
           'created_at', internal.stamp_text(l.created_at),
           'last_sign_in_at', internal.stamp_text(l.last_sign_in_at),
           'last_active_at', internal.stamp_text(l.last_active),
           'email_confirmed_at', internal.stamp_text(l.email_confirmed_at),
           'is_email_confirmed', l.email_confirmed_at is not null,
           'total_nodes', coalesce(l.total, 0),
           'nodes_changed_24h', coalesce(l.changed, 0),
           'last_node_change', internal.stamp_text(l.last_change),
           'is_guest', coalesce(l.is_anonymous, false))
         || case when coalesce(l.is_anonymous, false)
                 then jsonb_build_object('delete_at',
                                         internal.stamp_text(l.created_at + interval '7 days'))
                 else '{}'::jsonb end
         order by l.created_at desc, l.id), '[]'::jsonb)
  into v_rows from listed l;
  return jsonb_build_object(
    'users', coalesce((select jsonb_agg(r) from jsonb_array_elements(v_rows) r
                       where not (r ->> 'is_guest')::boolean), '[]'::jsonb),
    'guests', coalesce((select jsonb_agg(r) from jsonb_array_elements(v_rows) r
                        where (r ->> 'is_guest')::boolean), '[]'::jsonb));
end
$$;

-- Instants as the local backend writes them: UTC with milliseconds and "+00:00".
create or replace function internal.stamp_text(p_at timestamptz) returns text
language sql immutable set search_path = '' as $$
  select to_char(p_at at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"+00:00"')
$$;

revoke execute on function internal.console_users(timestamptz), internal.stamp_text(timestamptz)
  from public, anon;
grant execute on function internal.console_users(timestamptz) to authenticated;

-- What the functions keep for themselves: the single-use states of the providers' sign-ins,
-- the console's mail log and billing export. No client role reaches them.
create table internal.oauth_states (
  state_hash text primary key,
  provider text not null,
  user_id uuid not null references auth.users(id) on delete cascade,
  verifier text not null,
  expires_at timestamptz not null
);
create index oauth_states_expiry on internal.oauth_states(expires_at);

create table internal.admin_mail_log (
  id bigint generated always as identity primary key,
  user_id uuid not null references auth.users(id) on delete cascade,
  subject text not null,
  sent_at timestamptz not null
);
create index admin_mail_log_user on internal.admin_mail_log(user_id);

create table internal.billing_facts (
  position bigint primary key,
  kind text not null,
  amount_cents bigint not null,
  started_at timestamptz not null,
  cycle text,
  cycle_frequency bigint not null default 1,
  ended_at timestamptz,
  ref_id text
);

create table internal.billing_transactions (
  position bigint primary key,
  billed_at timestamptz not null,
  gross_cents bigint not null,
  tax_cents bigint not null,
  fee_cents bigint not null,
  net_cents bigint not null,
  kind text not null,
  subscription_id text
);

do $$
declare
  t text;
begin
  foreach t in array array['oauth_states', 'admin_mail_log', 'billing_facts',
                           'billing_transactions']
  loop
    execute format('alter table internal.%I enable row level security', t);
    execute format('revoke all on internal.%I from public, anon, authenticated', t);
    execute format('grant select, insert, update, delete on internal.%I to service_role', t);
  end loop;
end
$$;

-- The guest sweep: guests go a week after they started, with everything they own.
create or replace function internal.sweep_guests(p_due timestamptz) returns integer
language plpgsql security definer set search_path = '' as $$
declare
  v_count integer;
begin
  -- Workspaces only a guest belongs to go with it; rows in shared ones stay.
  delete from public.workspaces w
  where exists (select 1 from auth.users u
                where u.id = w.owner_id and u.is_anonymous and u.created_at <= p_due)
    and not exists (select 1 from public.workspace_members m join auth.users o on o.id = m.user_id
                    where m.workspace_id = w.id
                      and not (o.is_anonymous and o.created_at <= p_due));
  delete from auth.users u where u.is_anonymous and u.created_at <= p_due;
  get diagnostics v_count = row_count;
  return v_count;
end
$$;
revoke execute on function internal.sweep_guests(timestamptz) from public, anon, authenticated;
grant execute on function internal.sweep_guests(timestamptz) to service_role;
