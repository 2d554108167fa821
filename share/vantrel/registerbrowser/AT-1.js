// The address already is the mark's page; nothing on it is changed.
return 'shown';
