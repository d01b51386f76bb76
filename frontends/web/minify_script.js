// Gives the page's script shorter names: the script's own functions and
// variables, at its top level and inside each function, are renamed to one or
// two letters, and nothing else changes (every property, every global the
// browser or the page's shell has, strings, and the text around the names stay
// as they are). The page's compiler leaves its script's names long without the
// closure compiler, which these machines do not have. `Module` keeps its name:
// the shell and the tests reach the game through it.
//
//   node minify_script.js SCRIPT            (rewrites SCRIPT in place)
//
// Needs acorn and acorn-walk (Debian's node-acorn, which emscripten needs as
// well: NODE_PATH=/usr/share/nodejs). A name is renamed only where its binding
// is sure: a catch clause's parameter is a binding of its own, but a function
// holding a block-scoped declaration (let, const, class) or a parameter that
// is not a plain name keeps its own names, names declared that way anywhere
// are never renamed, and a script with `with` or a direct `eval` is left as it
// is. A new name is never a name the script uses for anything else, and never
// one an inner function or catch clause would hide.
'use strict';
const fs = require('fs');
const acorn = require('acorn');
const walk = require('acorn-walk');

// Names that keep their meaning: the language's own, and the one the page shares.
const KEPT_NAMES = new Set(['Module']);
const KEYWORDS = new Set(('do if in for let new try var case else enum eval null this true void with await break ' +
                          'catch class const false super throw while yield delete export import public return ' +
                          'static switch typeof default extends finally package private continue debugger ' +
                          'function arguments interface protected implements instanceof undefined NaN Infinity')
                             .split(' '));

// A function's names, or a catch clause's parameter (which lives in the
// function around it: its `var`s belong to that function, and whether its
// names may be renamed is that function's).
class Scope {
  constructor(parent, isCatch = false) {
    this.parent = parent;
    this.fn = isCatch ? parent.fn : this;
    this.isCatch = isCatch;
    this.names = new Map();  // name -> binding
    this.children = [];
    this.safe = true;          // for a function: its names may be renamed
    this.through = new Set();  // outer bindings used inside this scope or an inner one
    if (parent) parent.children.push(this);
  }
  declare(name) {
    if (!this.names.has(name)) this.names.set(name, {name, scope: this, refs: [], renamed: null});
  }
  resolve(name) {
    for (let s = this; s; s = s.parent)
      if (s.names.has(name)) return s.names.get(name);
    return null;
  }
}

function Minify(src) {
  const ast = acorn.parse(src, {ecmaVersion: 'latest', sourceType: 'script'});
  const root = new Scope(null);
  const scopes = new Map();  // function or catch clause node -> its scope
  const frozen = new Set();  // names declared block-wise somewhere: never renamed
  let unsafe = false;

  // Plain names of a declaration's pattern; false when it is not one plain name.
  const plain = (pattern) => pattern.type === 'Identifier';

  // 1. The scopes and what each declares.
  walk.recursive(ast, root, {
    Function(node, scope, c) {
      const own = new Scope(scope);
      scopes.set(node, own);
      if (node.id && node.type !== 'FunctionDeclaration') {
        own.declare(node.id.name);
      } else if (node.id && scope.isCatch) {  // a block's function: both block- and function-wide
        scope.fn.safe = false;
        frozen.add(node.id.name);
      } else if (node.id) {
        scope.declare(node.id.name);
      }
      for (const p of node.params) {
        if (plain(p)) {
          if (node.id && node.type !== 'FunctionDeclaration' && p.name === node.id.name) own.safe = false;
          own.declare(p.name);
        } else {
          own.safe = false;
        }
      }
      c(node.body, own, node.expression ? 'Expression' : 'Statement');
    },
    VariableDeclaration(node, scope, c) {
      for (const d of node.declarations) {
        if (node.kind === 'var' && plain(d.id)) {
          scope.fn.declare(d.id.name);
          if (scope.isCatch && scope.names.has(d.id.name)) frozen.add(d.id.name);  // it writes the parameter
        } else {
          scope.fn.safe = false;
          walk.simple(d.id, {Identifier: (n) => frozen.add(n.name)}, walk.base, null, 'Pattern');
          if (plain(d.id)) frozen.add(d.id.name);
        }
        if (d.init) c(d.init, scope, 'Expression');
      }
    },
    Class(node, scope, c) {
      scope.fn.safe = false;
      if (node.id) frozen.add(node.id.name);
      if (node.superClass) c(node.superClass, scope, 'Expression');
      c(node.body, scope);
    },
    CatchClause(node, scope, c) {
      const own = new Scope(scope, true);
      scopes.set(node, own);
      if (node.param && plain(node.param)) {
        own.declare(node.param.name);
      } else if (node.param) {
        scope.fn.safe = false;
        walk.simple(node.param, {Identifier: (n) => frozen.add(n.name)}, walk.base, null, 'Pattern');
      }
      c(node.body, own, 'Statement');
    },
    WithStatement() { unsafe = true; },
    CallExpression(node, scope, c) {
      if (node.callee.type === 'Identifier' && node.callee.name === 'eval') unsafe = true;
      c(node.callee, scope, 'Expression');
      for (const a of node.arguments) c(a, scope, 'Expression');
    },
  });
  if (unsafe) return src;

  // 2. Every use of a name, tied to the binding it reads.
  const allUses = new Map();  // name -> uses, all kinds
  const addUse = (name) => allUses.set(name, (allUses.get(name) || 0) + 1);
  const shorthand = new Set();  // identifier nodes that are also a property's name
  const use = (node, scope) => {
    const b = scope.resolve(node.name);
    if (b) {
      b.refs.push(node);
      for (let s = scope; s !== b.scope; s = s.parent) s.through.add(b);
    }
  };
  walk.recursive(ast, root, {
    Function(node, scope, c) {
      const own = scopes.get(node);
      if (node.id) use(node.id, node.type === 'FunctionDeclaration' ? scope : own);
      for (const p of node.params) c(p, own, 'Pattern');
      c(node.body, own, node.expression ? 'Expression' : 'Statement');
    },
    Identifier(node, scope) { use(node, scope); },
    VariablePattern(node, scope) { use(node, scope); },
    Property(node, scope, c) {
      if (node.shorthand && node.value.type === 'Identifier') shorthand.add(node.value);
      if (node.computed) c(node.key, scope, 'Expression');
      if (node.value) c(node.value, scope, 'Expression');
    },
    Class(node, scope, c) {
      if (node.superClass) c(node.superClass, scope, 'Expression');
      c(node.body, scope);
    },
    CatchClause(node, scope, c) {
      const own = scopes.get(node);
      if (node.param) c(node.param, own, 'Pattern');
      c(node.body, own, 'Statement');
    },
  });

  // 3. Names that stay: every name the script uses other than as a binding
  // that is renamed (globals, properties, labels, kept locals).
  const renamable = (b) => b.scope.fn.safe && !frozen.has(b.name) && !KEYWORDS.has(b.name) && !KEPT_NAMES.has(b.name);
  const renamedUses = new Map();
  const each = (scope, f) => {
    f(scope);
    for (const s of scope.children) each(s, f);
  };
  each(root, (s) => {
    for (const b of s.names.values())
      if (renamable(b)) renamedUses.set(b.name, (renamedUses.get(b.name) || 0) + b.refs.length);
  });
  for (const t of acorn.tokenizer(src, {ecmaVersion: 'latest'}))
    if (t.type === acorn.tokTypes.name || t.type.keyword) addUse(t.value);
  const kept = new Set([...KEYWORDS, ...KEPT_NAMES]);
  for (const [name, n] of allUses)
    if (renamedUses.get(name) !== n) kept.add(name);

  const FIRST = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_$';
  const LATER = FIRST + '0123456789';
  const pool = [];
  const nameAt = (i) => {
    while (pool.length <= i) {
      let k = pool.length + pool.skipped, name = '';
      if (k < FIRST.length) {
        name = FIRST[k];
      } else {
        k -= FIRST.length;
        name = FIRST[Math.floor(k / LATER.length) % FIRST.length] + LATER[k % LATER.length];
        if (k >= FIRST.length * LATER.length) throw new Error('minify_script: out of short names');
      }
      if (kept.has(name)) {
        pool.skipped++;
      } else {
        pool.push(name);
      }
    }
    return pool[i];
  };
  pool.skipped = 0;

  // 4. New names, outer functions first: a function's names avoid those of
  // the outer bindings it (or a function inside it) uses.
  each(root, (s) => {
    if (!s.fn.safe) return;
    const taken = new Set();
    for (const b of s.through) taken.add(b.renamed || b.name);
    const bindings = [...s.names.values()].filter(renamable).sort((x, y) => y.refs.length - x.refs.length);
    let i = 0;
    for (const b of bindings) {
      while (taken.has(nameAt(i))) ++i;
      b.renamed = nameAt(i++);
    }
  });

  // 5. The text with the new names.
  const edits = [];
  each(root, (s) => {
    for (const b of s.names.values()) {
      if (!b.renamed) continue;
      for (const n of b.refs)
        edits.push([n.start, n.end, shorthand.has(n) ? n.name + ':' + b.renamed : b.renamed]);
    }
  });
  edits.sort((x, y) => x[0] - y[0]);
  const parts = [];
  let at = 0;
  for (const [start, end, text] of edits) {
    if (start < at) throw new Error('minify_script: overlapping names at ' + start);
    parts.push(src.slice(at, start), text);
    at = end;
  }
  parts.push(src.slice(at));
  const out = parts.join('');
  return out;
}

if (require.main !== module) {
  module.exports = {Minify};
} else {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: node minify_script.js SCRIPT');
    process.exit(2);
  }
  const out = Minify(fs.readFileSync(file, 'utf8'));
  acorn.parse(out, {ecmaVersion: 'latest', sourceType: 'script'});  // still a script
  fs.writeFileSync(file, out);
}
