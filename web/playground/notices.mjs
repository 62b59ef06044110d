// SPDX-License-Identifier: MIT
// The copyright and licence notices of everything the page bundles, made from esbuild's own list
// of a bundle's inputs (its metafile): each npm package an input comes from gives its name, version,
// licence and licence file (a package that Debian installed, which has none in its folder, its
// Debian copyright file); the engine module gives Skladar's notice and those of the parts of
// Emscripten's runtime and system libraries built into it. An input that is neither fails the
// build, so that nothing enters the page without its notice.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readdir, readFile } from 'node:fs/promises';
import { relative, resolve, sep } from 'node:path';

const kLicenceFile = /^(licen[cs]e|copying)(\.(md|txt))?$/i;

const kExpat = `Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.`;

const kLlvmException = `---- LLVM Exceptions to the Apache 2.0 License ----

As an exception, if, as a result of your compiling your source code, portions
of this Software are embedded into an Object form of such source code, you
may redistribute such embedded portions in such Object form without complying
with the conditions of Sections 4(a), 4(b) and 4(d) of the License.

In addition, if you combine or link compiled forms of this Software with
software that is licensed under the GPLv2 ("Combined Software") and if a
court of competent jurisdiction determines that the patent provision (Section
3), the indemnity provision (Section 9) or other Section of the License
conflicts with the conditions of the GPLv2, you may retroactively and
prospectively choose to deem waived or otherwise exclude such Section(s) of
the License, but only in their entirety and only with respect to the Combined
Software.`;

// The notices of the engine module: Skladar's code and what Emscripten links into it.
async function engineNotices(root) {
  const apache = await readFile('/usr/share/common-licenses/Apache-2.0', 'utf8').catch(() => {
    throw new Error(
      'notices: /usr/share/common-licenses/Apache-2.0 (Debian base-files) is missing',
    );
  });
  return [
    {
      name: 'Skladar',
      licence: 'MIT',
      text: await readFile(resolve(root, 'LICENSE'), 'utf8'),
    },
    {
      name: "Emscripten's runtime",
      licence: 'MIT',
      text: `Copyright (c) 2010-2014 Emscripten authors, see AUTHORS file.\n\n${kExpat}`,
    },
    {
      name: 'musl (the C library of Emscripten)',
      licence: 'MIT',
      text: `Copyright \u00a9 2005-2020 Rich Felker, et al.\n\n${kExpat}`,
    },
    {
      name: 'dlmalloc (the memory allocator of Emscripten)',
      licence: 'CC0-1.0',
      text:
        'This is a version (aka dlmalloc) of malloc/free/realloc written by Doug Lea and\n' +
        'released to the public domain, as explained at\n' +
        'http://creativecommons.org/publicdomain/zero/1.0/',
    },
    {
      name: 'libc++, libc++abi and compiler-rt (LLVM Project)',
      licence: 'Apache-2.0 WITH LLVM-exception',
      text: `Copyright (c) 2003-2022 LLVM Project contributors.\n\n${apache.trimEnd()}\n\n${kLlvmException}`,
    },
  ];
}

// The npm package that holds file `path` (relative to the working folder) as { folder, name }: the
// package folder under a node_modules folder or under one of the folders `nodePath` (absolute)
// lists; else null.
export function packageFolder(path, nodePath = []) {
  const parts = resolve(path).split(sep);
  let at = parts.lastIndexOf('node_modules') + 1;
  for (const dir of nodePath) {
    const d = resolve(dir)
      .split(sep)
      .filter((p, i) => p || i === 0);
    if (d.length > at && d.every((p, i) => parts[i] === p)) at = d.length;
  }
  if (at <= 0 || at >= parts.length - 1) return null;
  const length = parts[at].startsWith('@') ? 2 : 1;
  return {
    folder: parts.slice(0, at + length).join(sep),
    name: parts.slice(at, at + length).join('/'),
  };
}

// The Debian package that installed `folder`, and its copyright file, or null when no Debian
// package owns it. Debian's node-* packages carry no licence file in the module's folder: the
// licence is in /usr/share/doc/<package>/copyright.
function debianCopyright(folder) {
  const query = spawnSync('dpkg-query', ['--search', resolve(folder, 'package.json')], {
    encoding: 'utf8',
  });
  if (query.status !== 0) return null;
  const owner = query.stdout.split(':')[0].trim();
  const copyright = `/usr/share/doc/${owner}/copyright`;
  return existsSync(copyright) ? { owner, copyright } : null;
}

async function packageNotice(folder) {
  const meta = JSON.parse(await readFile(resolve(folder, 'package.json'), 'utf8'));
  const licenceFile = (await readdir(folder)).filter((f) => kLicenceFile.test(f)).sort()[0];
  const licence = typeof meta.license === 'string' ? meta.license : 'see below';
  if (licenceFile) {
    return {
      name: `${meta.name} ${meta.version}`,
      licence,
      module: true,
      text: await readFile(resolve(folder, licenceFile), 'utf8'),
    };
  }
  const debian = debianCopyright(folder);
  if (!debian) throw new Error(`notices: ${meta.name} has no licence file in ${folder}`);
  return {
    name: `${meta.name} ${meta.version}`,
    licence,
    module: true,
    text: `From Debian's package ${debian.owner}, ${debian.copyright}:\n\n${await readFile(debian.copyright, 'utf8')}`,
  };
}

// The notices for the inputs of `metafiles`: engine first, then the npm packages by name. `root` is
// the repository, `engine` the engine module's path; metafile paths are relative to the working
// folder; `nodePath` lists the folders other than node_modules that packages come from.
export async function bundleNotices(metafiles, root, engine, nodePath = []) {
  const packages = new Set();
  let usesEngine = false;
  for (const metafile of metafiles) {
    for (const input of Object.keys(metafile.inputs)) {
      const path = resolve(input);
      const pkg = packageFolder(input, nodePath);
      if (pkg) packages.add(resolve(pkg.folder));
      else if (path === resolve(engine)) usesEngine = true;
      else if (relative(resolve(root, 'web'), path).startsWith('..'))
        throw new Error(`notices: no notice is known for ${input}`);
    }
  }
  const notices = usesEngine ? await engineNotices(root) : [];
  const fromPackages = await Promise.all([...packages].map(packageNotice));
  fromPackages.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return notices.concat(fromPackages);
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// The notices as the HTML of the page's "O programu" section: a heading and the text of each.
export function noticesHtml(notices) {
  return notices
    .map(
      (n) =>
        `<h3>${escapeHtml(n.name)} (${escapeHtml(n.licence)})</h3>\n` +
        `<pre class="notice">${escapeHtml(n.text.trimEnd())}</pre>`,
    )
    .join('\n');
}
