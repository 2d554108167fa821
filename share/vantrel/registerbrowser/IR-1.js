// The search form is the page's second form; all three databases are searched.
fillInput(1, 'term', number);
for (const id of ['searchDatabaseDel', 'searchDatabasePen', 'searchDatabaseAct'])
  attempt(() => (byId(id).checked = true));
attempt(() => document.forms[1].elements['submit'].click());
