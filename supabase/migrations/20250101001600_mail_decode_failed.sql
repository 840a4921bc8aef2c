-- A mail the mail function could not read as written (broken structure or headers, an unknown
-- charset, text that is not valid in its own) is stored marked, so the inbox can say so.
alter table public.email_messages add column decode_failed boolean default false;
