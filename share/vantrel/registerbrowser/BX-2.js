// The result page: its second to fifth "div" hold the site's head and navigation.
const divs = document.getElementsByTagName('div');
for (let i = 1; i < 5 && i < divs.length; ++i) attempt(() => hide(divs[i]));
return 'shown';
