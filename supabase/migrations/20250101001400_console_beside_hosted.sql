-- The console's actions beside the project whose rows the project keeps: the published
-- version and the announcements (written as the administrator under the row rules), how many
-- users have seen each announcement, and the payment provider's export. Each procedure answers
-- the administrator only.

create or replace function internal.require_admin() returns void
language plpgsql stable set search_path = '' as $$
begin
  if not internal.is_admin() then
    perform internal.refuse('42501', 'Only the administrator may use the console');
  end if;
end
$$;
revoke execute on function internal.require_admin() from public, anon, authenticated;

create or replace function internal.console_announcements() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return coalesce((
    select jsonb_agg(jsonb_build_object(
             'id', a.id, 'title', a.title, 'body', a.body, 'title_en', a.title_en,
             'body_en', a.body_en, 'image_url', a.image_url, 'link_url', a.link_url,
             'link_label', a.link_label, 'link_label_en', a.link_label_en,
             'is_active', a.is_active,
             'published_at', internal.stamp_text(a.published_at),
             'created_at', internal.stamp_text(a.created_at),
             'seen_count', (select count(*) from public.announcement_seen s
                            where s.announcement_id = a.id))
           order by a.created_at desc, a.id)
    from public.announcements a), '[]'::jsonb);
end
$$;

-- A republished announcement is shown to everyone once more.
create or replace function internal.console_forget_seen(p_announcement_id text) returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  delete from public.announcement_seen where announcement_id = p_announcement_id;
end
$$;

create or replace function internal.console_billing() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  return jsonb_build_object(
    'facts', coalesce((
      select jsonb_agg(jsonb_build_object(
               'kind', f.kind, 'amount_cents', f.amount_cents,
               'started_at', internal.stamp_text(f.started_at), 'cycle', f.cycle,
               'cycle_frequency', f.cycle_frequency,
               'ended_at', internal.stamp_text(f.ended_at), 'ref_id', f.ref_id)
             order by f.position)
      from internal.billing_facts f), '[]'::jsonb),
    'transactions', coalesce((
      select jsonb_agg(jsonb_build_object(
               'billed_at', internal.stamp_text(t.billed_at), 'gross_cents', t.gross_cents,
               'tax_cents', t.tax_cents, 'fee_cents', t.fee_cents, 'net_cents', t.net_cents,
               'kind', t.kind, 'subscription_id', t.subscription_id)
             order by t.position)
      from internal.billing_transactions t), '[]'::jsonb));
end
$$;

-- The export replaces what was loaded before, whole or not at all.
create or replace function internal.console_replace_billing(p_facts jsonb, p_transactions jsonb)
returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform internal.require_admin();
  delete from internal.billing_facts where true;
  delete from internal.billing_transactions where true;
  insert into internal.billing_facts (position, kind, amount_cents, started_at, cycle,
                                      cycle_frequency, ended_at, ref_id)
  select f.n, f.e ->> 'kind', (f.e ->> 'amount_cents')::bigint,
         (f.e ->> 'started_at')::timestamptz, f.e ->> 'cycle',
         coalesce((f.e ->> 'cycle_frequency')::bigint, 1), (f.e ->> 'ended_at')::timestamptz,
         f.e ->> 'ref_id'
  from jsonb_array_elements(coalesce(p_facts, '[]'::jsonb)) with ordinality as f(e, n);
  insert into internal.billing_transactions (position, billed_at, gross_cents, tax_cents,
                                             fee_cents, net_cents, kind, subscription_id)
  select t.n, (t.e ->> 'billed_at')::timestamptz, (t.e ->> 'gross_cents')::bigint,
         (t.e ->> 'tax_cents')::bigint, (t.e ->> 'fee_cents')::bigint,
         (t.e ->> 'net_cents')::bigint, t.e ->> 'kind', t.e ->> 'subscription_id'
  from jsonb_array_elements(coalesce(p_transactions, '[]'::jsonb)) with ordinality as t(e, n);
end
$$;

revoke execute on function internal.console_announcements(),
  internal.console_forget_seen(text), internal.console_billing(),
  internal.console_replace_billing(jsonb, jsonb) from public, anon;
grant execute on function internal.console_announcements(),
  internal.console_forget_seen(text), internal.console_billing(),
  internal.console_replace_billing(jsonb, jsonb) to authenticated;
