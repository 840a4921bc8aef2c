-- Deleting a node takes its subtree along, with the relations and comments of every node that
-- goes, as the client expects of the backend. Each deleted child fires this again one level
-- down; a parent link that loops ends it, because a row already deleted is not found twice.
-- Definer rights: comments written by other members of the workspace go too.
create function internal.remove_node_subtree() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  delete from public.edges
    where workspace_id = old.workspace_id and (from_node = old.id or to_node = old.id);
  delete from public.node_comments where workspace_id = old.workspace_id and node_id = old.id;
  delete from public.nodes where workspace_id = old.workspace_id and parent_id = old.id;
  return old;
end $$;

revoke execute on function internal.remove_node_subtree() from public, anon, authenticated;

create trigger nodes_remove_subtree after delete on public.nodes
  for each row execute function internal.remove_node_subtree();
