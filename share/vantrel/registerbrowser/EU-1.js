// The collapsed sections open, the site's head goes, and so do the export and print
// buttons (the control prints itself).
for (const element of Array.from(document.getElementsByName('open'))) attempt(() => element.click());
attempt(() => hide(document.getElementsByTagName('div')[1]));
const buttons = ['Export to PDF', 'Export to Excel', 'Print'];
for (const image of Array.from(document.getElementsByTagName('img')))
  if (buttons.includes(image.title)) attempt(() => hide(image));
return 'shown';
