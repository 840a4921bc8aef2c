// The local backend as the platform's own JavaScript client sees it: every call the client makes
// for sign-in, data, procedures and storage must behave as it does against the hosted platform.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInUser, startServer } from './server.mjs';

let server;
let alice;
let bob;

before(async () => {
  server = await startServer();
  alice = await signedInUser(server, 'alice@example.com');
  bob = await signedInUser(server, 'bob@example.com');
});

after(async () => {
  await server?.stop();
});

const node = (user, id, fields = {}) => ({
  id, workspace_id: user.workspaceId, title: id, sort_order: 0, ...fields,
});

function ok(result, what) {
  assert.equal(result.error, null, `${what}: ${JSON.stringify(result.error)}`);
  return result.data;
}

describe('auth', () => {
  test('sign-in with the password gives a session; a wrong one names invalid_credentials', async () => {
    const client = server.client();
    const good = await client.auth.signInWithPassword({ email: 'alice@example.com', password: 'secret-pw-1' });
    ok(good, 'sign-in');
    assert.equal(good.data.user.email, 'alice@example.com');
    assert.ok(good.data.session.access_token);
    const bad = await server.client().auth.signInWithPassword({ email: 'alice@example.com', password: 'nope-nope' });
    assert.equal(bad.error?.code, 'invalid_credentials');
    assert.equal(bad.error?.status, 400);
  });

  test('metadata update, refresh and sign-out', async () => {
    const user = await signedInUser(server, 'meta@example.com');
    const updated = ok(await user.client.auth.updateUser({ data: { display_name: 'Meta' } }), 'update');
    assert.equal(updated.user.user_metadata.display_name, 'Meta');
    const refreshed = ok(await user.client.auth.refreshSession(), 'refresh');
    assert.notEqual(refreshed.session.refresh_token, user.session.refresh_token);
    assert.equal(refreshed.user.user_metadata.display_name, 'Meta');
    ok(await user.client.auth.signOut(), 'sign-out');
    const again = await user.client.auth.refreshSession({ refresh_token: refreshed.session.refresh_token });
    assert.ok(again.error, 'a refresh token of a signed-out session is refused');
  });

  test('an anonymous session is marked anonymous and can seed the guest board', async () => {
    const guest = server.client();
    const signed = ok(await guest.auth.signInAnonymously(), 'anonymous sign-in');
    assert.equal(signed.user.is_anonymous, true);
    ok(await guest.rpc('ensure_personal_workspace'), 'personal workspace');
    const made = ok(await guest.rpc('seed_guest_board', { p_lang: 'en' }), 'seed');
    assert.ok(made > 0);
  });
});

describe('data API', () => {
  before(async () => {
    ok(await alice.client.from('nodes').insert([
      node(alice, 'q1', { stars: 1, estimate_min: 10, sort_order: 1 }),
      node(alice, 'q2', { stars: 2, estimate_min: 20, sort_order: 2, due_date: '2026-12-20T00:00:00Z' }),
      node(alice, 'q3', { stars: 3, estimate_min: 30, sort_order: 3 }),
    ]), 'insert');
  });

  test('eq, gte, in, is, order and count', async () => {
    const c = alice.client;
    assert.deepEqual(ok(await c.from('nodes').select('id').eq('id', 'q2'), 'eq'), [{ id: 'q2' }]);
    assert.deepEqual(ok(await c.from('nodes').select('id').in('id', ['q1', 'q3']).gte('stars', 2), 'in+gte'), [{ id: 'q3' }]);
    assert.deepEqual(
      ok(await c.from('nodes').select('id').in('id', ['q1', 'q2', 'q3']).is('due_date', null).order('stars', { ascending: false }), 'is+order'),
      [{ id: 'q3' }, { id: 'q1' }]);
    const counted = await c.from('nodes').select('id', { count: 'exact' }).in('id', ['q1', 'q2', 'q3']);
    ok(counted, 'count');
    assert.equal(counted.count, 3);
  });

  test('a value with a space or a plus is found as written', async () => {
    const c = alice.client;
    ok(await c.from('nodes').insert([
      node(alice, 's1', { title: 'Two words' }),
      node(alice, 's2', { title: 'C++ code' }),
    ]), 'insert');
    assert.deepEqual(ok(await c.from('nodes').select('id').eq('title', 'Two words'), 'space'), [{ id: 's1' }]);
    assert.deepEqual(ok(await c.from('nodes').select('id').eq('title', 'C++ code'), 'plus'), [{ id: 's2' }]);
    assert.deepEqual(ok(await c.from('nodes').select('id').in('title', ['Two words', 'none']), 'in'), [{ id: 's1' }]);
    const ws = ok(await c.rpc('create_workspace', { p_name: 'Two words', p_color: '#112233', p_icon: null }), 'create');
    const wsId = Array.isArray(ws) ? ws[0].id : ws.id;
    assert.deepEqual(ok(await c.from('workspaces').select('id').eq('name', 'Two words'), 'workspace'), [{ id: wsId }]);
    ok(await c.rpc('delete_workspace', { p_id: wsId }), 'delete workspace');
  });

  test('range, single and maybeSingle', async () => {
    const c = alice.client;
    const page = ok(await c.from('nodes').select('id').in('id', ['q1', 'q2', 'q3']).order('sort_order').range(1, 2), 'range');
    assert.deepEqual(page, [{ id: 'q2' }, { id: 'q3' }]);
    assert.equal(ok(await c.from('nodes').select('id,stars').eq('id', 'q1').single(), 'single').stars, 1);
    assert.equal(ok(await c.from('nodes').select('id').eq('id', 'none').maybeSingle(), 'maybeSingle'), null);
    const many = await c.from('nodes').select('id').in('id', ['q1', 'q2']).single();
    assert.equal(many.error?.code, 'PGRST116');
  });

  test('logic trees: or, and, not', async () => {
    const c = alice.client;
    const ids = (rows) => rows.map((r) => r.id).sort();
    assert.deepEqual(ids(ok(await c.from('nodes').select('id').in('id', ['q1', 'q2', 'q3']).or('stars.eq.1,stars.eq.3'), 'or')), ['q1', 'q3']);
    assert.deepEqual(ids(ok(await c.from('nodes').select('id').or('and(stars.gte.2,estimate_min.lt.30),id.eq.q1'), 'nested')), ['q1', 'q2']);
    assert.deepEqual(ids(ok(await c.from('nodes').select('id').in('id', ['q1', 'q2', 'q3']).not('stars', 'eq', 2), 'not')), ['q1', 'q3']);
    assert.deepEqual(ids(ok(await c.from('nodes').select('id').in('id', ['q1', 'q2', 'q3']).not('due_date', 'is', null), 'not is')), ['q2']);
    const bad = await c.from('nodes').select('id').or('stars.eq.1,(');
    assert.equal(bad.error?.code, 'PGRST100');
  });

  test('bulk upsert with the columns list, then update and delete with filters', async () => {
    const c = alice.client;
    ok(await c.from('nodes').upsert([node(alice, 'b1', { stars: 1 }), node(alice, 'b2', { stars: 2 })]), 'bulk upsert');
    ok(await c.from('nodes').upsert([node(alice, 'b1', { stars: 3 })]), 'upsert again');
    assert.equal(ok(await c.from('nodes').select('stars').eq('id', 'b1').single(), 'read').stars, 3);
    const changed = ok(await c.from('nodes').update({ title: 'renamed' }).eq('id', 'b2').select('id,title'), 'update');
    assert.deepEqual(changed, [{ id: 'b2', title: 'renamed' }]);
    ok(await c.from('nodes').delete().in('id', ['b1', 'b2']), 'delete');
    assert.deepEqual(ok(await c.from('nodes').select('id').in('id', ['b1', 'b2']), 'gone'), []);
  });

  test('an update or delete without a filter is refused and changes nothing', async () => {
    const c = alice.client;
    const update = await c.from('nodes').update({ title: 'wiped' });
    assert.equal(update.status, 400);
    const del = await c.from('nodes').delete();
    assert.equal(del.status, 400);
    assert.equal(ok(await c.from('nodes').select('title').eq('id', 'q1').single(), 'kept').title, 'q1');
  });

  test('the scored board orders and filters by its computed columns', async () => {
    const rows = ok(await alice.client.from('node_scores').select('id,score').in('id', ['q1', 'q2', 'q3']).order('score', { ascending: false }), 'order by score');
    assert.equal(rows.length, 3);
    for (let i = 1; i < rows.length; ++i) assert.ok(rows[i - 1].score >= rows[i].score);
    ok(await alice.client.from('node_scores').select('id').gte('score', 0), 'filter by score');
  });

  test('procedures: complete and reopen a node, workspaces', async () => {
    const c = alice.client;
    ok(await c.from('nodes').insert(node(alice, 'p1')), 'insert');
    const done = ok(await c.rpc('complete_node', { p_id: 'p1', p_tz: 'Europe/Berlin', p_cascade_children: false }), 'complete');
    assert.equal(typeof done.parent_now_complete, 'boolean');
    assert.equal(ok(await c.from('nodes').select('status').eq('id', 'p1').single(), 'done').status, 'done');
    ok(await c.rpc('reopen_node', { p_id: 'p1' }), 'reopen');
    assert.equal(ok(await c.from('nodes').select('status').eq('id', 'p1').single(), 'open').status, 'open');
    const ws = ok(await c.rpc('create_workspace', { p_name: 'Side', p_color: '#112233', p_icon: null }), 'create');
    const wsId = Array.isArray(ws) ? ws[0].id : ws.id;
    ok(await c.rpc('delete_workspace', { p_id: wsId }), 'delete workspace');
    const personal = await c.rpc('delete_workspace', { p_id: alice.workspaceId });
    assert.ok(personal.error, 'the personal workspace stays');
    ok(await c.rpc('next_announcement'), 'announcements');
  });

  test('every table and view the program reads answers the client', async () => {
    const tables = ['nodes', 'node_scores', 'edges', 'projects', 'areas', 'node_comments', 'workspaces',
      'workspace_members', 'user_preferences', 'task_completions', 'workday_capacity', 'calendar_accounts',
      'email_accounts', 'email_messages', 'meetings', 'calendar_events', 'google_connections',
      'm365_connections', 'workspace_account_links', 'app_settings'];
    for (const table of tables) ok(await alice.client.from(table).select('*').limit(5), table);
    ok(await alice.client.from('projects').insert({ id: 'proj-1', workspace_id: alice.workspaceId, name: 'P' }), 'project');
    ok(await alice.client.from('edges').insert({ workspace_id: alice.workspaceId, from_node: 'q1', to_node: 'q2', type: 'blocks' }), 'edge');
    ok(await alice.client.from('node_comments').insert({ id: 'comm-1', workspace_id: alice.workspaceId, node_id: 'q1', content: 'hi' }), 'comment');
    ok(await alice.client.from('areas').upsert({ workspace_id: alice.workspaceId, name: 'Inbox' }, { onConflict: 'workspace_id,name', ignoreDuplicates: true }), 'area');
  });
});

describe('storage', () => {
  const bytes = new Uint8Array([0, 1, 2, 0xff, 0x0d, 0x0a, 0x2d, 0x2d, 250, 128]);

  async function sameBytes(blob, expected) {
    assert.deepEqual(new Uint8Array(await blob.arrayBuffer()), expected);
  }

  test('a form upload stores the file itself: by path and by signed address', async () => {
    const files = alice.client.storage.from('node-files');
    const path = `${alice.workspaceId}/form.bin`;
    ok(await files.upload(path, new Blob([bytes], { type: 'image/png' })), 'upload');
    const downloaded = ok(await files.download(path), 'download');
    await sameBytes(downloaded, bytes);
    assert.equal(downloaded.type, 'image/png');
    const signed = ok(await files.createSignedUrl(path, 60), 'sign');
    const response = await fetch(signed.signedUrl);
    assert.equal(response.status, 200);
    await sameBytes(await response.blob(), bytes);
  });

  test('a raw upload keeps its bytes and type; upsert replaces', async () => {
    const files = alice.client.storage.from('node-files');
    const path = `${alice.workspaceId}/raw.bin`;
    ok(await files.upload(path, bytes.buffer, { contentType: 'application/pdf' }), 'upload');
    const again = await files.upload(path, new Uint8Array([1]).buffer);
    assert.ok(again.error, 'a second upload without upsert is refused');
    ok(await files.upload(path, new Uint8Array([7, 7]).buffer, { upsert: true }), 'upsert');
    await sameBytes(ok(await files.download(path), 'download'), new Uint8Array([7, 7]));
  });

  test('list and remove', async () => {
    const files = alice.client.storage.from('node-files');
    ok(await files.upload(`${alice.workspaceId}/dir/a.txt`, new Blob(['a'])), 'upload');
    const listed = ok(await files.list(`${alice.workspaceId}/dir`), 'list');
    assert.deepEqual(listed.map((e) => e.name), ['a.txt']);
    ok(await files.remove([`${alice.workspaceId}/dir/a.txt`]), 'remove');
    assert.deepEqual(ok(await files.list(`${alice.workspaceId}/dir`), 'list'), []);
  });

  test('avatars live in the user folder', async () => {
    const avatars = alice.client.storage.from('avatars');
    ok(await avatars.upload(`${alice.user.id}/me.png`, new Blob(['png'], { type: 'image/png' })), 'own folder');
    const foreign = await avatars.upload(`${bob.user.id}/me.png`, new Blob(['png']));
    assert.ok(foreign.error);
  });
});

describe('isolation between two users', () => {
  test('rows of one user are out of the other one\'s reach', async () => {
    ok(await alice.client.from('nodes').insert(node(alice, 'secret-1')), 'insert');
    assert.deepEqual(ok(await bob.client.from('nodes').select('id').eq('id', 'secret-1'), 'read'), []);
    const changed = ok(await bob.client.from('nodes').update({ title: 'mine' }).eq('id', 'secret-1').select(), 'update');
    assert.deepEqual(changed, []);
    const planted = await bob.client.from('nodes').insert(node(alice, 'planted'));
    assert.ok(planted.error, 'a row into a foreign workspace is refused');
    const completed = await bob.client.rpc('complete_node', { p_id: 'secret-1', p_tz: 'UTC', p_cascade_children: false });
    assert.ok(completed.error || completed.data?.parent_now_complete === false);
    assert.equal(ok(await alice.client.from('nodes').select('title,status').eq('id', 'secret-1').single(), 'kept').status, 'open');
  });

  test('files of one user are out of the other one\'s reach', async () => {
    const path = `${alice.workspaceId}/private.txt`;
    ok(await alice.client.storage.from('node-files').upload(path, new Blob(['private'])), 'upload');
    const read = await bob.client.storage.from('node-files').download(path);
    assert.ok(read.error);
    const sign = await bob.client.storage.from('node-files').createSignedUrl(path, 60);
    assert.ok(sign.error);
    const write = await bob.client.storage.from('node-files').upload(path, new Blob(['x']), { upsert: true });
    assert.ok(write.error);
  });
});
