// The register's search form is the page's second form. It is sent also when it has no
// number field: the site then answers with its own message.
fillInput(1, 'markNumber', number);
attempt(() => document.forms[1].elements['submit'].click());
