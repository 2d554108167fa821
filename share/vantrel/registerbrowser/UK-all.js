// The site's frame goes at every page event.
for (const id of ['blueBar', 'header', 'mainNav', 'leftNav']) hideId(id);
attempt(() => (byId('content').style.margin = '0'));
for (const id of ['breadcrumb', 'txtcontentbottom', 'footer']) hideId(id);
