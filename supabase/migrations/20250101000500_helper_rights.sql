-- The helpers are called by the procedures (as their definer) and by triggers. A client's role
-- may call only those its row rules, the file rules and the scoring view evaluate as the
-- caller, so no helper that writes is ever reachable directly, whatever schemas the data API
-- is told to expose.
revoke execute on all functions in schema internal from public, anon, authenticated;

grant execute on function
  internal.clock(),
  internal.is_member(text),
  internal.is_admin(),
  internal.storage_path_ok(text),
  internal.may_reach_object(text, text),
  internal.zone_named(text),
  internal.scoring_zone(),
  internal.attention(boolean, integer, integer, bigint, boolean, bigint, double precision),
  internal.lane(bigint, text),
  internal.deadline_instant(date, text, text),
  internal.workspace_scores(text, timestamptz, text)
to anon, authenticated;
