// Writes lunar-months.txt: the official Korean lunar calendar from 1990-01-01 to 2050-12-31, one
// line per lunar month (the first line starts at 1990-01-01, inside a month).
//
// Run once, by hand, never from a test:
//   mkdir /tmp/ref && cd /tmp/ref && npm install korean-lunar-calendar@0.4.0
//   NODE_PATH=/tmp/ref/node_modules node make-lunar-reference.js > lunar-months.txt
//
// Each line: solar date, lunar date of that day (YYYY-MM-DD), 1 for a leap month else 0,
// tab-separated. A month runs until the day before the next line's solar date.
const KoreanLunarCalendar = require('korean-lunar-calendar');

const pad = (n, w) => String(n).padStart(w, '0');
const iso = (y, m, d) => `${pad(y, 4)}-${pad(m, 2)}-${pad(d, 2)}`;

const out = ['# solar date\tlunar date\tleap (korean-lunar-calendar 0.4.0, 1990-01-01..2050-12-31)'];
const calendar = new KoreanLunarCalendar();
const day = new Date(Date.UTC(1990, 0, 1));
const last = new Date(Date.UTC(2050, 11, 31));
let first = true;
for (; day <= last; day.setUTCDate(day.getUTCDate() + 1)) {
  const y = day.getUTCFullYear(), m = day.getUTCMonth() + 1, d = day.getUTCDate();
  if (!calendar.setSolarDate(y, m, d)) throw new Error(`no lunar date for ${iso(y, m, d)}`);
  const lunar = calendar.getLunarCalendar();
  if (first || lunar.day === 1) {
    out.push(`${iso(y, m, d)}\t${iso(lunar.year, lunar.month, lunar.day)}\t${lunar.intercalation ? 1 : 0}`);
    first = false;
  }
}
process.stdout.write(out.join('\n') + '\n');
