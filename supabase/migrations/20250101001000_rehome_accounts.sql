-- A deleted workspace left the calendar and mail accounts homed in it naming it: such an account
-- showed in no workspace, and its calendar sync wrote into a workspace that was gone. They now
-- move to their owner's personal workspace (the oldest other membership, as
-- internal.personal_workspace orders them) in the same transaction; an owner without another
-- membership keeps the home as it was.
create or replace function internal.drop_workspace(p_id text) returns void
language plpgsql security definer set search_path = '' as $$
begin
  update public.calendar_accounts a set workspace_id = (
    select m.workspace_id from public.workspace_members m
    join public.workspaces w on w.id = m.workspace_id
    where m.user_id = a.user_id and m.workspace_id <> p_id
    order by m.created_at, w.is_personal desc, m.workspace_id limit 1)
  where a.workspace_id = p_id and exists (
    select 1 from public.workspace_members o
    where o.user_id = a.user_id and o.workspace_id <> p_id);
  update public.email_accounts a set workspace_id = (
    select m.workspace_id from public.workspace_members m
    join public.workspaces w on w.id = m.workspace_id
    where m.user_id = a.user_id and m.workspace_id <> p_id
    order by m.created_at, w.is_personal desc, m.workspace_id limit 1)
  where a.workspace_id = p_id and exists (
    select 1 from public.workspace_members o
    where o.user_id = a.user_id and o.workspace_id <> p_id);
  delete from public.workspaces where id = p_id;
  delete from storage.objects where bucket_id = 'node-files'
    and (storage.foldername(name))[1] = p_id;
end
$$;
