-- The paged read after a write cost the whole board again: its page at offset 0 copied every
-- node's scores, percentile and range into the caller's pages (deleted and written anew, 10,000
-- rows at 10,000 nodes), 1.0-1.4x the scoring of the workspace. The kept board already holds
-- each node's scores and follows every write; what a read needs of its own is only the board
-- order it started with, so that writes during the read neither repeat nor skip rows. Pages now
-- keep that order alone, one row per reader and workspace, and take each page's scores from the
-- kept board, with the percentiles and the range from its ranked scores.

-- The board order of the caller's last read from offset 0: the nodes' ids, in board order.
create table internal.board_read_orders (
  reader_id uuid not null references auth.users(id) on delete cascade,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  node_ids text[] not null,
  primary key (reader_id, workspace_id)
);

alter table internal.board_read_orders enable row level security;
revoke all on internal.board_read_orders from public, anon, authenticated;
create policy owner on internal.board_read_orders
  using (reader_id = auth.uid()) with check (reader_id = auth.uid());

-- Ranking reads the active scores in order.
create index kept_scores_ranked on internal.kept_scores (workspace_id, score) where active;

-- Rows of "node_scores" for the caller's workspace, p_limit (1 to 1,000) of them after the first
-- p_offset, in board order (sort order, creation, id). The page at offset 0 takes the board
-- order as it is now; later offsets page through that order, with each node's row and scores as
-- they are now. A node deleted since is left out; one added since waits for the next read from
-- offset 0.
create or replace function public.node_scores_page(p_workspace_id text, p_offset integer,
                                                   p_limit integer default 1000)
returns setof public.node_scores
language plpgsql security definer set search_path = '' set jit = off as $$
declare
  uid uuid := internal.require_user();
  first_at integer := greatest(coalesce(p_offset, 0), 0);
  size integer := least(greatest(coalesce(p_limit, 1000), 1), 1000);
  ids text[];
begin
  if not internal.is_member(p_workspace_id) then
    return;
  end if;
  if not internal.kept_board_serves(p_workspace_id) then
    perform internal.keep_board(p_workspace_id);
  end if;
  if first_at = 0 then
    select coalesce(array_agg(nd.id order by nd.sort_order, nd.created_at, nd.id collate "C"),
                    '{}')
      into ids
    from public.nodes nd where nd.workspace_id = p_workspace_id;
    insert into internal.board_read_orders as o (reader_id, workspace_id, node_ids)
    values (uid, p_workspace_id, ids)
    on conflict (reader_id, workspace_id) do update set node_ids = excluded.node_ids;
  else
    select o.node_ids into ids
    from internal.board_read_orders o
    where o.reader_id = uid and o.workspace_id = p_workspace_id;
    if ids is null or first_at >= cardinality(ids) then
      return;
    end if;
  end if;
  -- The same columns as the view, in its order. A ranked node's percentile is the share of the
  -- ranked scores at or below its own: width_bucket counts them by a binary search of the
  -- sorted list, which each row reads as the one value of the subquery, never copied.
  return query
  with ranked as (
    select array_agg(k.score order by k.score) as scores
    from internal.kept_scores k
    where k.workspace_id = p_workspace_id and k.active and k.score is not null
  )
  select nd.*, s.score, s.score, s.own_score,
         case when s.active then 100.0::float8
           * width_bucket(s.score, (select r.scores from ranked r))::float8
           / cardinality((select r.scores from ranked r))::float8 end,
         (select r.scores[1] from ranked r),
         (select r.scores[cardinality(r.scores)] from ranked r),
         s.next_step_estimate, s.total_estimate, nd.stars, s.lane, s.path, nd.due_date,
         nd.deadline, nd.hold
  from unnest(ids[first_at + 1 : first_at + size]) with ordinality as u(id, position)
  join public.nodes nd on nd.id = u.id and nd.workspace_id = p_workspace_id
  join internal.kept_scores s on s.workspace_id = p_workspace_id and s.node_id = u.id
  order by u.position;
end
$$;

revoke execute on function public.node_scores_page(text, integer, integer) from public, anon;
grant execute on function public.node_scores_page(text, integer, integer) to authenticated;

-- No read keeps scores of its own any more.
drop table internal.board_score_pages;
