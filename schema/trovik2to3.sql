-- Upgrade step 2 to 3: chart settings of the data columns, and the system
-- tables. "sessions" was listed among the data tables (for its default
-- tags), so the data browser offered it as a data type; its default tags move
-- to def_tags2systable. Runs inside one transaction.

ALTER TABLE colinfos2dtable ADD COLUMN col_charting VARCHAR(64);
WITH c(dtable, col, charting) AS (VALUES
    ('illuminance', 'ts', 'axis=x'),
    ('illuminance', 'e', 'axis=y'),
    ('illuminance', 'kp', 'axis=y;show=0'),
    ('illuminance', 'e_org', 'axis=y;show=0'),
    ('illuminance', 'kp_org', 'axis=y;show=0'),
    ('illuminance', 'e_bgnd', 'axis=y;show=0'),
    ('luminance', 'ts', 'axis=x'),
    ('luminance', 'l', 'axis=y'),
    ('luminance', 'kp', 'axis=y;show=0'),
    ('luminance', 'l_org', 'axis=y;show=0'),
    ('luminance', 'kp_org', 'axis=y;show=0'),
    ('luminance', 'l_bgnd', 'axis=y;show=0'),
    ('microclimate', 'ts', 'axis=x'),
    ('microclimate', 't_a', 'axis=y'),
    ('microclimate', 'rh', 'axis=y'),
    ('microclimate', 't_d', 'axis=y;show=0'),
    ('microclimate', 't_w', 'axis=y;show=0'),
    ('microclimate', 't_g', 'axis=y;show=0'),
    ('microclimate', 'wbgt', 'axis=y'),
    ('microclimate', 'wbgts', 'axis=y;show=0'),
    ('microclimate', 't_r', 'axis=y;show=0'),
    ('microclimate', 't_0', 'axis=y;show=0'),
    ('microclimate', 'w', 'axis=y;show=0'),
    ('microclimate', 'v', 'axis=y;show=0'),
    ('microclimate', 'p', 'axis=y;show=0'),
    ('electrostatic', 'ts', 'axis=x'),
    ('electrostatic', 'e', 'axis=y'),
    ('electrostatic', 'e_min', 'minto=e'),
    ('electrostatic', 'e_max', 'maxto=e'),
    ('electrostatic', 'duration', NULL),
    ('magnetic_const', 'ts', 'axis=x'),
    ('magnetic_const', 'b', 'axis=y'),
    ('magnetic_const', 'b_min', 'minto=b'),
    ('magnetic_const', 'b_max', 'maxto=b'),
    ('magnetic_const', 'b_aux', 'axis=y;show=0'),
    ('magnetic_const', 'att', 'axis=y;show=0'),
    ('magnetic_const', 'att_max', 'maxto=att'),
    ('magnetic_const', 'duration', NULL),
    ('magnetic_alt', 'ts', 'axis=x'),
    ('magnetic_alt', 'b', 'axis=y'),
    ('magnetic_alt', 'b_min', 'minto=b'),
    ('magnetic_alt', 'b_max', 'maxto=b'),
    ('magnetic_alt', 'duration', NULL)
)
UPDATE colinfos2dtable SET col_charting = (
    SELECT c.charting FROM c JOIN dtables AS d ON d.name = c.dtable
    WHERE d.id = colinfos2dtable.dtable_id AND c.col = colinfos2dtable.col_name);

CREATE TABLE IF NOT EXISTS systables (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(32) NOT NULL UNIQUE,
    description VARCHAR(256) NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS colinfos2systable (
    systable_id INTEGER NOT NULL,
    col_name VARCHAR(64) NOT NULL,
    col_full_name VARCHAR(128) NOT NULL,
    col_descr TEXT,
    col_unit_id INTEGER,
    col_fmt VARCHAR(32),
    col_fmtalt VARCHAR(32)
);
CREATE INDEX IF NOT EXISTS ix_colinfos2systable_systable ON colinfos2systable (systable_id);
CREATE TABLE IF NOT EXISTS def_tags2systable (
    systable_id INTEGER NOT NULL,
    tag_id INTEGER NOT NULL,
    UNIQUE (systable_id, tag_id)
);

WITH v(name, description) AS (VALUES
    ('sessions', 'Sessions')
)
INSERT INTO systables (name, description)
SELECT v.name, v.description FROM v
WHERE NOT EXISTS (SELECT 1 FROM systables AS x WHERE x.name = v.name);
INSERT OR IGNORE INTO def_tags2systable (systable_id, tag_id)
SELECT s.id, dt.tag_id FROM systables AS s, def_tags2dtable AS dt
JOIN dtables AS d ON d.id = dt.dtable_id
WHERE s.name = 'sessions' AND d.name = 'sessions';
DELETE FROM def_tags2dtable WHERE dtable_id IN (SELECT id FROM dtables WHERE name = 'sessions');
DELETE FROM colinfos2dtable WHERE dtable_id IN (SELECT id FROM dtables WHERE name = 'sessions');
DELETE FROM dtables2session WHERE dtable_id IN (SELECT id FROM dtables WHERE name = 'sessions');
DELETE FROM dtables WHERE name = 'sessions';
WITH c(seq, systable, col, full_name, descr) AS (VALUES
    (1, 'sessions', 'ts', 'Timestamp', 'When the session starts'),
    (2, 'sessions', 'name', 'Name', 'The session''s name'),
    (3, 'sessions', 'description', 'Description', 'Free text about the session'),
    (4, 'sessions', 'dedicated', 'Dedicated', 'Recorded by one source (logger, file import)')
)
INSERT INTO colinfos2systable (systable_id, col_name, col_full_name, col_descr)
SELECT s.id, c.col, c.full_name, c.descr
FROM c JOIN systables AS s ON s.name = c.systable
WHERE NOT EXISTS (SELECT 1 FROM colinfos2systable AS x WHERE x.systable_id = s.id AND x.col_name = c.col)
ORDER BY c.seq;

PRAGMA user_version = 3;
