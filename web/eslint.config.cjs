// ESLint's rules for the page's, the studio's and the tests' JavaScript
// (make lint-web): its recommended set, each folder with the globals it
// runs among. The formatting is Prettier's (web/.prettierrc.json).
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    // The scripts of the site, bundled by esbuild from their modules; the
    // module's factory comes from velmoran.js, before them.
    files: ['page/**/*.js', 'studio/**/*.js', 'shared/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      globals: { ...globals.browser, createVelmoran: 'readonly' },
    },
  },
  {
    // The studio's worker runs among a worker's globals.
    files: ['studio/worker.js'],
    languageOptions: { globals: { ...globals.worker } },
  },
  {
    // The tests run in Node, and hand functions to the page to run there.
    files: ['test/**/*.js', 'eslint.config.cjs'],
    languageOptions: { sourceType: 'commonjs', ecmaVersion: 2022, globals: { ...globals.node, ...globals.browser } },
  },
  {
    rules: {
      // A caught error the code does not look at is named all the same.
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
    },
  },
];
