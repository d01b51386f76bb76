// Makes the page's script small after the link: its own names short, its
// unused code gone, its text without comments and spacing. The packaged
// compiler leaves the script as it writes it (it has no closure compiler
// here); terser (Debian's node-terser) does what that would. `Module` keeps
// its name: the page's shell and the tests reach the game through it.
//
//   node minify_script.js SCRIPT            (rewrites SCRIPT in place)
'use strict';
const fs = require('fs');
const { minify } = require('terser');

async function main() {
  const file = process.argv[2];
  if (!file || process.argv.length > 3) throw new Error('usage: node minify_script.js SCRIPT');
  const result = await minify(fs.readFileSync(file, 'utf8'), {
    toplevel: true,
    mangle: { reserved: ['Module'] },
    compress: { passes: 2 },
    format: { comments: false },
  });
  fs.writeFileSync(file, result.code);
}

main().catch((e) => {
  console.error(`minify_script.js: ${e.message}`);
  process.exit(1);
});
