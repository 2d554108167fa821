// The detail link of the first hit; without one the search starts again.
return clickLink('id_swissreg:mainContent:data:0:tm_no_detail:id_detail') ? '' : 'restart';
