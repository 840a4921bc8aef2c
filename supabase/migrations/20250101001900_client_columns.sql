-- Which columns a client may write: the list the local backend declares, column by column
-- (server/catalogue/client_columns.cpp). Who owns a row, which workspace it lies in, who made it
-- and when, and what the server fetches or counts are the server's: a member who could give a
-- workspace another owner would have the server mail that owner a text of the member's choosing.
--
-- A column a client never sends loses its grants, so a write naming it is refused as every write
-- past the grants is. A column a client gives as it makes the row (an id it made, the row's
-- workspace, its creation stamp) keeps them, since upserts send it again; a trigger refuses a
-- change with the grants' own error. The procedures act as their owner and pass both. A column
-- added to one of these tables later is granted by the migration that adds it.
-- "workspace_members", "task_completions" and "calendar_events" grant clients no writes at all.

do $$
declare
  rule record;
  verb text;
  allowed text;
begin
  for rule in
    select * from (values
      ('workspaces', array['id', 'owner_id', 'is_personal', 'created_at']),
      ('user_preferences', array['created_at']),
      ('edges', array['created_at']),
      ('projects', array['created_at']),
      ('areas', array['id', 'created_at']),
      ('workday_capacity', array['created_at']),
      ('calendar_accounts', array['password_secret_id']),
      ('email_accounts', array['password_secret_id']),
      ('email_messages', array['id', 'user_id', 'account_id', 'created_at']),
      ('meetings', array['calendar_account_id', 'created_at']),
      ('google_connections', array['id', 'user_id', 'google_sub', 'account_email', 'hosted_domain',
                                   'scope_granted', 'last_sync_at', 'last_sync_error',
                                   'created_at']),
      ('m365_connections', array['id', 'user_id', 'tenant_id', 'account_email',
                                 'refresh_token_secret_id', 'scope_granted', 'delta_link',
                                 'last_sync_at', 'last_sync_error', 'created_at']),
      ('workspace_account_links', array['created_at'])
    ) as r(tbl, server_columns)
  loop
    select string_agg(quote_ident(a.attname), ', ' order by a.attnum) into allowed
    from pg_attribute a
    where a.attrelid = format('public.%I', rule.tbl)::regclass and a.attnum > 0
      and not a.attisdropped and a.attname <> all (rule.server_columns);
    foreach verb in array array['insert', 'update'] loop
      -- The functions' server stores the mail it fetched as the mailbox's owner, whole.
      continue when verb = 'insert' and rule.tbl = 'email_messages';
      if has_table_privilege('authenticated', format('public.%I', rule.tbl), verb) then
        execute format('revoke %s on public.%I from authenticated', verb, rule.tbl);
        execute format('grant %s (%s) on public.%I to authenticated', verb, allowed, rule.tbl);
      end if;
    end loop;
  end loop;
end
$$;

-- Arguments: the columns a client gave as it made the row. Not a definer: current_user is the
-- role that writes, a client's or a procedure's owner.
create or replace function internal.keep_creation_columns() returns trigger
language plpgsql set search_path = '' as $$
declare
  fresh jsonb := to_jsonb(new);
  stale jsonb := to_jsonb(old);
  col text;
begin
  if current_user not in ('anon', 'authenticated') then
    return new;
  end if;
  foreach col in array tg_argv loop
    continue when fresh -> col is not distinct from stale -> col;
    -- A stamp the database made holds microseconds, which a client reads back and sends again
    -- to the millisecond: the same stamp, and the stored one stays.
    if col = 'created_at'
       and abs(extract(epoch from (fresh ->> col)::timestamptz - (stale ->> col)::timestamptz))
           < 0.001 then
      new := jsonb_populate_record(new, jsonb_build_object(col, stale -> col));
      continue;
    end if;
    raise exception 'permission denied for table %', tg_table_name using errcode = '42501';
  end loop;
  return new;
end
$$;

-- A row a client makes names the caller in the column of the argument. An upsert over a row
-- already stored under its id is a change, and keeps the name that row has.
create or replace function internal.made_by_caller() returns trigger
language plpgsql set search_path = '' as $$
declare
  stored boolean;
begin
  if current_user not in ('anon', 'authenticated')
     or (to_jsonb(new) ->> tg_argv[0]) is not distinct from auth.uid()::text then
    return new;
  end if;
  execute format('select exists (select 1 from %I.%I where id = $1)', tg_table_schema,
                 tg_table_name)
    into stored using new.id;
  if not stored then
    raise exception 'permission denied for table %', tg_table_name using errcode = '42501';
  end if;
  return new;
end
$$;
revoke execute on function internal.keep_creation_columns(), internal.made_by_caller()
  from public, anon, authenticated;

create trigger user_preferences_kept before update on public.user_preferences for each row
  execute function internal.keep_creation_columns('user_id');
create trigger nodes_kept before update on public.nodes for each row
  execute function internal.keep_creation_columns('id', 'workspace_id', 'created_at');
create trigger edges_kept before update on public.edges for each row
  execute function internal.keep_creation_columns('workspace_id');
create trigger projects_kept before update on public.projects for each row
  execute function internal.keep_creation_columns('id', 'workspace_id');
create trigger areas_kept before update on public.areas for each row
  execute function internal.keep_creation_columns('workspace_id');
create trigger node_comments_kept before update on public.node_comments for each row
  execute function internal.keep_creation_columns('id', 'workspace_id', 'created_at', 'user_id');
create trigger node_comments_author before insert on public.node_comments for each row
  execute function internal.made_by_caller('user_id');
create trigger workday_capacity_kept before update on public.workday_capacity for each row
  execute function internal.keep_creation_columns('workspace_id', 'user_id');
create trigger calendar_accounts_kept before update on public.calendar_accounts for each row
  execute function internal.keep_creation_columns('id', 'user_id', 'created_at');
create trigger email_accounts_kept before update on public.email_accounts for each row
  execute function internal.keep_creation_columns('id', 'user_id', 'created_at');
create trigger meetings_kept before update on public.meetings for each row
  execute function internal.keep_creation_columns('id', 'workspace_id');
create trigger workspace_account_links_kept before update on public.workspace_account_links
  for each row execute function internal.keep_creation_columns('workspace_id', 'user_id');

-- The outcome of a connection's synchronisation, which the functions' server wrote as the owner
-- while the owner could write these columns too; now as the service, for the claims' user only.
create or replace function internal.note_connection_sync(p_provider text, p_connection_id text,
                                                         p_failure text, p_now timestamptz)
returns void
language plpgsql security definer set search_path = '' as $$
begin
  if not internal.owns_connection(p_provider, p_connection_id) then
    return;
  end if;
  if p_failure is null then
    execute format('update public.%I set last_sync_at = $1, last_sync_error = null where id = $2',
                   internal.connections_table(p_provider))
      using p_now, p_connection_id;
  else
    execute format('update public.%I set last_sync_error = $1 where id = $2',
                   internal.connections_table(p_provider))
      using p_failure, p_connection_id;
  end if;
end
$$;
revoke execute on function internal.note_connection_sync(text, text, text, timestamptz)
  from public, anon, authenticated;
grant execute on function internal.note_connection_sync(text, text, text, timestamptz)
  to service_role;
