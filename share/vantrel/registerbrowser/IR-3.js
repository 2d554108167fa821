for (const id of ['navigationBarBackground', 'siteIdentifier', 'navigation', 'l-col']) hideId(id);
// A detail page without the mark's title block means there was no hit.
return attempt(() => (byId('titre2').style.display = 'block')) ? 'shown' : 'noresults';
