// The site answers an unknown number with the start page of its case search.
return url === site + '/tmcase/' ? 'noresults' : 'shown';
