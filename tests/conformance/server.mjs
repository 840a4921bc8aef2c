// Starts a throw-away local backend and hands out clients of the platform's own library.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { createClient } from '@supabase/supabase-js';

class NoRealtime {
  constructor() {
    throw new Error('the local backend serves no realtime channel');
  }
}

export async function startServer() {
  const program = process.env.WEXO_SERVER_PROGRAM;
  if (!program) throw new Error('WEXO_SERVER_PROGRAM names the wexo-server program');
  const data = mkdtempSync(join(tmpdir(), 'wexo-conformance-'));
  const child = spawn(program, ['--port', '0', '--data', data, '--auto-confirm',
                                '--kdf-ops', '1', '--kdf-mem-kib', '8'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const first = await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`wexo-server ended early (${code})`)));
    lines.once('line', resolve);
  });
  const { url, anon_key: anonKey } = JSON.parse(first);
  return {
    url,
    anonKey,
    client() {
      return createClient(url, anonKey, {
        auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
        // The local backend has no realtime channel; Node 20 has no WebSocket of its own either.
        realtime: { transport: NoRealtime },
      });
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// A signed-in user with the personal workspace the program would make.
export async function signedInUser(server, email, password = 'secret-pw-1') {
  const client = server.client();
  const { data, error } = await client.auth.signUp({ email, password });
  if (error) throw error;
  if (!data.session) throw new Error(`no session for ${email}`);
  const ws = await client.rpc('ensure_personal_workspace');
  if (ws.error) throw ws.error;
  return { client, user: data.user, session: data.session, workspaceId: ws.data };
}
