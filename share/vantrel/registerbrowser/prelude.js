// Helpers of the step scripts. A step script is the body of a function of `number` (the
// mark's number), `site` (the office's site, scheme and host) and `url` (the address of
// the document whose loading ended). It may return what the control does next:
//   'shown'     the page is ready: the office's panel is hidden
//   'noresults' the mark's page cannot be shown: the panel says so and stays
//   'retry'     the page is not ready: the step runs again a second later
//   'restart'   the search starts again from the site's start page
// Every operation stands on its own: one that fails (no such form, element or link) is
// skipped and the step goes on with the next.
function attempt(action) {
  try {
    action();
    return true;
  } catch (e) {
    return false;
  }
}
function byId(id) {
  const element = document.getElementById(id);
  if (!element) throw new Error('no element ' + id);
  return element;
}
function hide(element) {
  element.style.display = 'none';
}
function hideId(id) {
  return attempt(() => hide(byId(id)));
}
// The first "input" element named `name` of the page's form `index` gets `value`.
function fillInput(index, name, value) {
  attempt(() => {
    for (const input of document.forms[index].getElementsByTagName('input'))
      if (input.name === name) {
        input.value = value;
        break;
      }
  });
}
function clickLink(name) {
  return attempt(() => document.links[name].click());
}
