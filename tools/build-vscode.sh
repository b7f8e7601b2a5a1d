#!/usr/bin/env bash
# Builds and tests the VS Code extension and packs it into a .vsix:
#   tools/build-vscode.sh [BUILDDIR]
# npm ci installs the pinned packages of editors/vscode/package-lock.json;
# the extension's tests run on BUILDDIR's tarn and dosrun, the grammar's
# fixtures through vscode-tmgrammar-test, and @vscode/vsce writes
# BUILDDIR/tarn-VERSION.vsix, which must hold the grammar, the snippets and
# the language configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cd editors/vscode
npm ci --no-audit --no-fund
TARN_BIN=$build/tarn DOSRUN_BIN=$build/tools/dosrun/dosrun npm test
version=$(node -p 'require("./package.json").version')
# The extension is released with the compiler, under its version.
project=$(sed -n 's/^project(tarn VERSION \([0-9.]*\).*/\1/p' ../../CMakeLists.txt)
[ "$version" = "$project" ] ||
  { echo "build-vscode: editors/vscode/package.json has version $version, CMakeLists.txt $project" >&2; exit 1; }
vsix=$build/tarn-$version.vsix
npx vsce package --no-dependencies --allow-missing-repository --skip-license -o "$vsix"
for f in extension/package.json extension/extension.js extension/tasks.js extension/syntaxes/tarn.tmLanguage.json \
         extension/snippets/tarn.json extension/language-configuration.json; do
  unzip -l "$vsix" | grep -q " $f\$" || { echo "build-vscode: $vsix lacks $f" >&2; exit 1; }
done
if unzip -l "$vsix" | grep -q ' extension/test/'; then echo "build-vscode: the tests went into $vsix" >&2; exit 1; fi
echo "$vsix"
