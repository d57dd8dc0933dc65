// Reads a DXF file with the dxf-parser package, an independent DXF reader, and prints
// "3DFACE <n> 3DLINE <m>". Fails (exit 1) when the reader rejects the file, meets an entity it
// cannot place, or finds a face or line whose corners are not all numbers.
'use strict';
const fs = require('fs');
const DxfParser = require('dxf-parser');

if (process.argv.length !== 3) {
  console.error('usage: node count_entities.js FILE.dxf');
  process.exit(2);
}

const parser = new DxfParser();
// 3DLINE is the early three-dimensional form of LINE (same group codes 10/20/30 and 11/21/31);
// the reader knows it under that name only, so its LINE handler reads it.
const lineHandler = parser._entityHandlers['LINE'];
if (!lineHandler) {
  console.error('dxf-parser has no LINE handler');
  process.exit(1);
}
parser.registerEntityHandler(class {
  constructor() { this.ForEntityName = '3DLINE'; }
  parseEntity(scanner, curr) { return lineHandler.parseEntity(scanner, curr); }
});

let dxf;
try {
  dxf = parser.parseSync(fs.readFileSync(process.argv[2], 'utf8'));
} catch (error) {
  console.error('the DXF reader rejected the file: ' + error.message);
  process.exit(1);
}
if (!dxf || !Array.isArray(dxf.entities)) {
  console.error('the DXF reader found no ENTITIES section');
  process.exit(1);
}

const isPoint = (p) => p && [p.x, p.y, p.z].every((v) => typeof v === 'number' && isFinite(v));
const counts = { '3DFACE': 0, '3DLINE': 0 };
for (const entity of dxf.entities) {
  if (!(entity.type in counts)) {
    console.error('unexpected entity ' + entity.type);
    process.exit(1);
  }
  // dxf-parser 1.1 reads the corners of a 3DFACE loosely: it appends an empty object after the
  // fourth corner when the entity ends there, and drops the fourth corner when the edge flags
  // (group 70) follow it. Tesmo's flagged faces are triangles whose fourth corner repeats the
  // third, so three corners read back are the whole triangle.
  const vertices = entity.vertices.filter((v) => v && Object.keys(v).length > 0);
  const fewest = entity.type === '3DFACE' ? 3 : 2;
  const most = entity.type === '3DFACE' ? 4 : 2;
  if (vertices.length < fewest || vertices.length > most || !vertices.every(isPoint)) {
    console.error(entity.type + ' without its three-dimensional corners: ' +
                  JSON.stringify(entity.vertices));
    process.exit(1);
  }
  if (entity.layer !== '0') {
    console.error(entity.type + ' on layer ' + entity.layer);
    process.exit(1);
  }
  counts[entity.type] += 1;
}
console.log('3DFACE ' + counts['3DFACE'] + ' 3DLINE ' + counts['3DLINE']);
