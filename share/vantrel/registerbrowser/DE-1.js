return 'shown';
