-- The five result tables of a database server catalog (a PostgreSQL schema). Run with the
-- catalog's schema first on the search path; every statement ends with ";" at a line end.
--
-- Names are in lower case, and those with umlauts are quoted, because PostgreSQL folds
-- only ASCII letters of unquoted names. Numbers and dates arrive as texts ('8',
-- '24.05.2004'); the session reads dates day first. Yes/no flags are smallint.
-- The first four tables are only ever added to; an image row is shared by every order
-- that holds its mark and is replaced in place.

CREATE TABLE t_result (
    auftragsnr text NOT NULL,
    ldx integer NOT NULL,
    bdx integer NOT NULL,
    typ integer,
    anzahl integer,
    auftragstext text,
    klassen text,
    suchstring text,
    stand date,
    datum date,
    PRIMARY KEY (auftragsnr, ldx, bdx)
);

CREATE TABLE t_result_trademarks (
    auftragsnr text NOT NULL,
    ldx integer NOT NULL,
    bdx integer NOT NULL,
    mdx integer NOT NULL,
    id text,
    antwort text,
    bestand text,
    regnr text,
    treffer text,
    marke text,
    klassen text,
    fundstelle text,
    status integer,
    stand date,
    land text,
    refnr text,
    aktenzeichen text,
    anmeldung text,
    bekanntmachung text,
    bekanntmachungjahr text,
    eintragung text,
    "veröffentlichung" text,
    "veröffentlichungjahr" text,
    "veröffentlichungheft" text,
    "veröffentlichungseite" numeric,
    "verlängerung" text,
    kollektivdatum text,
    basisanmeldung text,
    basiseintragung text,
    schutzdauer text,
    sprache text,
    wortmarke text,
    bildmarke text,
    kombimarke text,
    dreid text,
    farbig text,
    graustufen text,
    "hörmarke" text,
    schnelleintragung text,
    beschreibend text,
    durchgesetzt text,
    prioausstellung text,
    prioteil text,
    priounion text,
    "geschäftsbetrieb" text,
    "gebührenklassen" text,
    wienkl text,
    farben text,
    suchworte text,
    "übersetzung" text,
    verfahrensstand text,
    verfahrensgrund text,
    vertreter text,
    zustellanschrift text,
    waren text,
    "länder1" text,
    "länder2" text,
    anzinhaber integer,
    anzhistorien integer,
    imageexist smallint NOT NULL DEFAULT 0,
    filter integer NOT NULL,
    PRIMARY KEY (auftragsnr, ldx, bdx, mdx)
);

CREATE INDEX t_result_trademarks_id ON t_result_trademarks (id);

CREATE TABLE t_result_trademarks_inhaber (
    auftragsnr text NOT NULL,
    ldx integer NOT NULL,
    bdx integer NOT NULL,
    mdx integer NOT NULL,
    lfd integer NOT NULL,
    name text,
    strasse text,
    plz text,
    ort text,
    land text,
    PRIMARY KEY (auftragsnr, ldx, bdx, mdx, lfd)
);

CREATE TABLE t_result_trademarks_historie (
    auftragsnr text NOT NULL,
    ldx integer NOT NULL,
    bdx integer NOT NULL,
    mdx integer NOT NULL,
    lfd integer NOT NULL,
    satzart text,
    datum date,
    heft text,
    seite numeric,
    "überschrift" text,
    historie text,
    PRIMARY KEY (auftragsnr, ldx, bdx, mdx, lfd)
);

CREATE TABLE t_result_images (
    id text PRIMARY KEY,
    imagedata bytea,
    imagelen integer,
    changed timestamp
);
