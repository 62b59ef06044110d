#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a tracked text file is not valid UTF-8 (plain ASCII is), so that every document, man
# page and source reads the same on every screen. Files that .gitattributes marks as not text
# (-text) or as in another encoding (encoding=...), and files holding NUL bytes, are data and are
# left out.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A data=()
while IFS= read -r -d '' path && IFS= read -r -d '' attr && IFS= read -r -d '' value; do
  case "$attr=$value" in
    text=unset) data["$path"]=1 ;;
    encoding=unspecified | encoding=utf-8 | encoding=UTF-8) ;;
    encoding=*) data["$path"]=1 ;;
  esac
done < <(git ls-files -z | git check-attr -z --stdin text encoding)

checked=0
bad=0
while IFS= read -r -d '' f; do
  [[ -n "${data[$f]:-}" || -L "$f" || ! -f "$f" ]] && continue
  LC_ALL=C grep -qaP '\x00' "$f" && continue
  checked=$((checked + 1))
  if ! iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1; then
    line="$(LC_ALL=C.UTF-8 grep -naxv '.*' "$f" | head -n 1 | cut -d: -f1 || true)"
    echo "utf-8: $f is not valid UTF-8${line:+ (first at line $line)}" >&2
    bad=$((bad + 1))
  fi
done < <(git ls-files -z)

if ((bad > 0)); then
  echo "utf-8: $bad of $checked text files are not valid UTF-8" >&2
  exit 1
fi
echo "utf-8: $checked text files valid"
