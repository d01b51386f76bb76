#!/usr/bin/env node
// The script's names made short (../minify_script.js) against the ways a
// renamed name could read another binding: each small script gives the same
// result after the renaming as before it, and the renaming did shorten what
// it may.
//
//   NODE_PATH=/usr/share/nodejs node minify_script_test.js
'use strict';
const vm = require('vm');
const { Minify } = require('../minify_script.js');

// [what it holds, the script (it sets `result`), whether its names must get shorter]
const cases = [
  ['an inner function reading outer names beside its own',
   `function outer(alpha, beta) { var gamma = alpha + beta;
      function inner(delta, epsilon, zeta) { var eta = delta * 2; return gamma + eta + alpha + epsilon + zeta; }
      return inner(beta, 5, 6); }
    result = outer(3, 4);`, true],
  ['many locals in an inner function that reads an outer one',
   `function outer(first) { var second = 1, third = 2;
      function inner(a1, a2, a3, a4, a5, a6) { var a7 = 7; return first + second + a1 + a2 + a3 + a4 + a5 + a6 + a7; }
      return inner(third, 3, 4, 5, 6, 7); }
    result = outer(100);`, true],
  ['a property named as its variable',
   `function make(width, height) { return {width, height, area: width * height}; }
    result = JSON.stringify(make(2, 3));`, true],
  ['properties and globals keep their names',
   `function scale(value) { var factor = external.factor; return {value: value * factor, max: Math.max(value, factor)}; }
    result = JSON.stringify(scale(4));`, true],
  ['a catch parameter that hides a parameter of the same name',
   `function attempt(err) { try { throw err * 2; } catch (err) { return err + 1; } }
    result = attempt(5);`, false],
  ['a catch parameter beside outer names it reads and a var declared in the catch',
   `function guard(value, fallback) { try { if (value > 2) throw new Error('big ' + value); return value; }
      catch (problem) { var note = problem.message + ' ' + fallback; return note; } }
    result = guard(1, 'x') + '|' + guard(5, 'y');`, true],
  ['a catch parameter read by a function made inside the catch',
   `function keep(input) { var later; try { throw input * 3; } catch (caught) { later = function(extra) { return caught + extra + input; }; }
      return later(1); }
    result = keep(2);`, true],
  ['a var in a catch that writes the catch parameter',
   `function odd(seed) { var seen = 'unset'; try { throw seed; } catch (seen) { var seen = seen + 1; } return seen; }
    result = String(odd(4));`, false],
  ['a block-scoped name that hides an outer one only inside its block',
   `var shade = 'outer'; function pick(level) { if (level) { let shade = 'inner'; level += shade.length; } return shade + level; }
    result = pick(1);`, false],
  ['labels beside variables of the same name',
   `function count(limit) { var outer = 0; outer: for (var row = 0; row < limit; row++) {
      for (var col = 0; col < limit; col++) { if (col > row) continue outer; outer++; } } return outer; }
    result = count(5);`, true],
  ['a named function expression calling itself',
   `var fact = function fact(number) { return number < 2 ? 1 : number * fact(number - 1); };
    result = fact(6);`, true],
  ['arguments read by place',
   `function sum(first) { var total = 0; for (var index = 0; index < arguments.length; index++) total += arguments[index];
      return total + first; }
    result = sum(1, 2, 3);`, true],
  ['a function declared after its use, and a var declared after its use',
   `function later() { value = helper(2); return value; function helper(n) { return n * 10; } var value; }
    result = later();`, true],
  ['arrow functions and their closures',
   `function counter(start) { var current = start; var step = (by) => { current += by; return current; };
      step(2); return [1, 2, 3].map((item) => step(item)).join(','); }
    result = counter(10);`, true],
  ['Module and the top level names the page shares',
   `var Module = {answer: 42}; function ask() { var Module = 1; return Module; } function read() { return Module.answer; }
    result = read() + ask();`, true],
];

let failures = 0;
const report = (ok, name, detail) => {
  if (!ok) ++failures;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `  (${detail})` : ''}`);
};
const run = (src) => {
  const context = { external: { factor: 3 }, Math, JSON };
  vm.runInNewContext(src, context);
  return context.result;
};
for (const [name, src, shorter] of cases) {
  let out;
  try {
    out = Minify(src);
  } catch (e) {
    report(false, name, `the renaming failed: ${e.message}`);
    continue;
  }
  const want = run(src), got = run(out);
  report(got === want && (!shorter || out.length < src.length), name,
         got === want ? `${src.length} -> ${out.length} characters` : `${want} before, ${got} after: ${out}`);
}
// Module keeps its name at the top level; a script with eval or with keeps all of them.
const shared = Minify('var Module = {}; function go(longName) { return Module[longName]; }');
report(/var Module=|var Module =/.test(shared) && /Module\[/.test(shared) && !/longName/.test(shared), 'Module keeps its name', shared);
for (const src of ['function f(longName) { return eval("longName"); }', 'function f(longName) { with (longName) return x; }'])
  report(Minify(src) === src, `a script with ${src.includes('eval') ? 'eval' : 'with'} is left as it is`);

if (failures) {
  console.log(`minify_script_test: ${failures} failed`);
  process.exit(1);
}
console.log('minify_script_test: all passed');
