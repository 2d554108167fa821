// The site's head and navigation go at every page event (also pages the user opens).
hideId('kopf');
hideId('hauptnavblock');
