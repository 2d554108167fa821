// The detail page of the first hit.
attempt(() => location.assign(site + '/romarin/detail.do?ID=0'));
