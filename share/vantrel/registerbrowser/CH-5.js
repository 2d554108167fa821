// Only the register's detail page is the mark's page. No link of the shown page leads
// anywhere.
let detail = false;
attempt(() => {
  detail = location.href === site + '/srclient/faces/jsp/trademark/sr30.jsp';
});
for (let i = 0; i < document.links.length; ++i) attempt(() => (document.links[i].href = '#'));
return detail ? 'shown' : 'noresults';
