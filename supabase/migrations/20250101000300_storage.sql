-- Files: "avatars/<user id>/…" for the user alone, "node-files/<workspace id>/…" for the
-- workspace's members; at most 10 MiB an object.

insert into storage.buckets (id, name, public, file_size_limit)
values ('avatars', 'avatars', false, 10485760), ('node-files', 'node-files', false, 10485760)
on conflict (id) do update set public = excluded.public,
                               file_size_limit = excluded.file_size_limit;

-- A relative path of non-empty segments, none "." or "..", as the local backend accepts.
create or replace function internal.storage_path_ok(p_name text) returns boolean
language sql immutable set search_path = '' as $$
  select p_name is not null and length(p_name) between 1 and 1024 and left(p_name, 1) <> '/'
    and not exists (select 1 from unnest(string_to_array(p_name, '/')) s
                    where s in ('', '.', '..'))
$$;

create or replace function internal.may_reach_object(p_bucket text, p_name text)
returns boolean language sql stable set search_path = '' as $$
  select internal.storage_path_ok(p_name) and case p_bucket
    when 'avatars' then (storage.foldername(p_name))[1] = auth.uid()::text
    when 'node-files' then internal.is_member((storage.foldername(p_name))[1])
    else false end
$$;

grant execute on function internal.storage_path_ok(text), internal.may_reach_object(text, text)
  to anon, authenticated;

create policy wexo_files_read on storage.objects for select to authenticated
  using (internal.may_reach_object(bucket_id, name));
create policy wexo_files_write on storage.objects for insert to authenticated
  with check (internal.may_reach_object(bucket_id, name));
create policy wexo_files_change on storage.objects for update to authenticated
  using (internal.may_reach_object(bucket_id, name))
  with check (internal.may_reach_object(bucket_id, name));
create policy wexo_files_remove on storage.objects for delete to authenticated
  using (internal.may_reach_object(bucket_id, name));
