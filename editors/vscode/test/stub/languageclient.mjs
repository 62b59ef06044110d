// SPDX-License-Identifier: MIT
// A stub of vscode-languageclient/node's LanguageClient that records the clients made.
export const clients = [];

export class LanguageClient {
  constructor(id, name, serverOptions, clientOptions) {
    Object.assign(this, { id, name, serverOptions, clientOptions, started: 0, stopped: 0 });
    clients.push(this);
  }
  async start() {
    this.started++;
  }
  async stop() {
    this.stopped++;
  }
}
