// The number goes into the search form, which is sent; both or the step is tried again.
const sent = attempt(() => {
  const form = document.forms[0];
  form.elements['id_swissreg:mainContent:id_txf_tm_no'].value = number;
  form.elements['id_swissreg:mainContent:sub_fieldset:id_submit'].click();
});
return sent ? '' : 'retry';
