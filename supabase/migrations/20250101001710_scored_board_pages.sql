-- The whole board read page by page scored the whole workspace for every page: reading it grew
-- with the square of its size. Reads are served as read-only transactions, so a page cannot keep
-- what it scored for the next; "node_scores_page" is a call that may write. Its first page
-- scores the board once and keeps the scores for the caller, in board order; the following
-- pages read their range of them, each in time of its own size. "node_scores" itself still
-- scores at every read, so a single read always sees the board as it is now.

-- The scores of the caller's last whole-board read, one row per node, by position in board
-- order. Only "node_scores_page" reads and writes them.
create table internal.board_score_pages (
  reader_id uuid not null references auth.users(id) on delete cascade,
  workspace_id text not null references public.workspaces(id) on delete cascade,
  position integer not null,
  node_id text not null,
  score double precision,
  own_score double precision,
  lane text,
  next_step_estimate bigint,
  total_estimate bigint,
  score_percentile double precision,
  min_score double precision,
  max_score double precision,
  path text,
  primary key (reader_id, workspace_id, position)
);

alter table internal.board_score_pages enable row level security;
revoke all on internal.board_score_pages from public, anon, authenticated;
create policy owner on internal.board_score_pages
  using (reader_id = auth.uid()) with check (reader_id = auth.uid());

-- Rows of "node_scores" for the caller's workspace, p_limit (1 to 1,000) of them after the first
-- p_offset, in board order (sort order, creation, id). The page at offset 0 scores the board
-- afresh; later offsets page through those scores, with each node's row as it is now. A node
-- deleted since is left out; one added since waits for the next read from offset 0.
create or replace function public.node_scores_page(p_workspace_id text, p_offset integer,
                                                   p_limit integer default 1000)
returns setof public.node_scores
-- As the scoring itself: its planner guesses a cost at which compiling the query takes seconds.
language plpgsql security definer set search_path = '' set jit = off as $$
declare
  uid uuid := internal.require_user();
  first_at integer := greatest(coalesce(p_offset, 0), 0);
  size integer := least(greatest(coalesce(p_limit, 1000), 1), 1000);
begin
  -- As "node_scores" answers: no rows of a workspace the caller is no member of. Members read
  -- every node of theirs, which the scoring below reads as its definer.
  if not internal.is_member(p_workspace_id) then
    return;
  end if;
  if first_at = 0 then
    delete from internal.board_score_pages b
    where b.reader_id = uid and b.workspace_id = p_workspace_id;
    insert into internal.board_score_pages
    select uid, p_workspace_id,
           row_number() over (order by nd.sort_order, nd.created_at, nd.id collate "C")::integer,
           s.id, s.score, s.own_score, s.lane, s.next_step_estimate, s.total_estimate,
           s.score_percentile, s.min_score, s.max_score, s.path
    from internal.workspace_scores(p_workspace_id) s
    join public.nodes nd on nd.id = s.id and nd.workspace_id = p_workspace_id;
  end if;
  -- The same columns as the view, in its order.
  return query
  select nd.*, s.score, s.score, s.own_score, s.score_percentile, s.min_score, s.max_score,
         s.next_step_estimate, s.total_estimate, nd.stars, s.lane, s.path, nd.due_date,
         nd.deadline, nd.hold
  from internal.board_score_pages s
  join public.nodes nd on nd.id = s.node_id and nd.workspace_id = p_workspace_id
  where s.reader_id = uid and s.workspace_id = p_workspace_id
    and s.position > first_at and s.position <= first_at + size
  order by s.position;
end
$$;

revoke execute on function public.node_scores_page(text, integer, integer) from public, anon;
grant execute on function public.node_scores_page(text, integer, integer) to authenticated;
