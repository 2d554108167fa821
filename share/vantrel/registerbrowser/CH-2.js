// The first item of the site's navigation opens the trademark search. The start page
// builds it late, so a failed click is tried again.
return clickLink('id_swissreg_sub_nav_ipiNavigation_item0') ? '' : 'retry';
