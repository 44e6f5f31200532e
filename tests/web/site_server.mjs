// A static server for the page's site folder, as a host would serve it: on
// a free port of the loopback, the folder at a path (a sub-path too), with
// the types a server gives these files and, where asked, a
// Content-Security-Policy header.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
};

// Resolves to {url, close()} once it listens; url ends with "/".
export function serveSite(folder, { path = "/", csp = null } = {}) {
  const server = createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://host").pathname);
    const headers = csp ? { "Content-Security-Policy": csp } : {};
    if (!wanted.startsWith(path)) {
      response.writeHead(404, headers).end();
      return;
    }
    let file = normalize(join(folder, wanted.slice(path.length)));
    if (!file.startsWith(normalize(folder))) {
      response.writeHead(403, headers).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = join(file, "index.html");
      const size = statSync(file).size;
      response.writeHead(200, {
        ...headers,
        "Content-Type": kTypes[extname(file)] || "application/octet-stream",
        "Content-Length": size,
      });
      createReadStream(file).pipe(response);
    } catch (e) {
      response.writeHead(404, headers).end();
    }
  });
  return new Promise((done) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      done({
        port,
        url: `http://127.0.0.1:${port}${path}`,
        close: () =>
          new Promise((closed) => {
            server.close(closed);
            server.closeAllConnections();
          }),
      });
    });
  });
}
