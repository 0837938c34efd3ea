-- The trovik schema, version 4. Runs on every opening of the database, after
-- any upgrade steps, inside one transaction (the runner begins and commits it,
-- so this file has no BEGIN or COMMIT). Everything here is idempotent: tables,
-- indexes and triggers are created only when missing, seeded rows are inserted
-- only when their unique name is new (spending no id otherwise).
-- docs/database.md describes every table.

-- Sessions and their tags.
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ts DATETIME NOT NULL,
    name VARCHAR(256) NOT NULL DEFAULT '',
    description TEXT,
    dedicated BOOLEAN NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS tags2sessions (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);

-- Tag definitions.
CREATE TABLE IF NOT EXISTS tags (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(64) NOT NULL UNIQUE,
    full_name VARCHAR(256) NOT NULL,
    comments TEXT
);

-- Data tables, their columns, units and default tags.
CREATE TABLE IF NOT EXISTS dtables (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(32) NOT NULL UNIQUE CHECK (length(name) <= 32),
    description VARCHAR(256) NOT NULL DEFAULT '' CHECK (length(description) <= 256)
);
CREATE TABLE IF NOT EXISTS dtables2session (
    session_id INTEGER NOT NULL,
    dtable_id INTEGER NOT NULL,
    UNIQUE (session_id, dtable_id)
);
CREATE TABLE IF NOT EXISTS def_tags2dtable (
    dtable_id INTEGER NOT NULL,
    tag_id INTEGER NOT NULL,
    UNIQUE (dtable_id, tag_id)
);
CREATE TABLE IF NOT EXISTS units2dtypes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    unit_name VARCHAR(64) NOT NULL UNIQUE,
    unit VARCHAR(16) NOT NULL
);
CREATE TABLE IF NOT EXISTS colinfos2dtable (
    dtable_id INTEGER NOT NULL,
    col_name VARCHAR(64) NOT NULL,
    col_full_name VARCHAR(128) NOT NULL,
    col_descr TEXT,
    col_unit_id INTEGER,
    col_fmt VARCHAR(32),
    col_fmtalt VARCHAR(32),
    col_charting VARCHAR(64)
);
CREATE INDEX IF NOT EXISTS ix_colinfos2dtable_dtable ON colinfos2dtable (dtable_id);

-- System tables (sessions): column descriptions and default tags.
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

-- illuminance readings and their tags.
CREATE TABLE IF NOT EXISTS illuminance (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    e REAL,
    kp REAL,
    e_org REAL,
    kp_org REAL,
    e_bgnd REAL
);
CREATE TABLE IF NOT EXISTS tags2illuminance (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_illuminance_session_ts ON illuminance (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_illuminance_ts ON illuminance (ts);
CREATE INDEX IF NOT EXISTS ix_tags2illuminance_owner ON tags2illuminance (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2illuminance_tag ON tags2illuminance (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS illuminance_delete_tags AFTER DELETE ON illuminance
BEGIN
    DELETE FROM tags2illuminance WHERE owner_id = OLD.id;
END;

-- luminance readings and their tags.
CREATE TABLE IF NOT EXISTS luminance (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    l REAL,
    kp REAL,
    l_org REAL,
    kp_org REAL,
    l_bgnd REAL
);
CREATE TABLE IF NOT EXISTS tags2luminance (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_luminance_session_ts ON luminance (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_luminance_ts ON luminance (ts);
CREATE INDEX IF NOT EXISTS ix_tags2luminance_owner ON tags2luminance (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2luminance_tag ON tags2luminance (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS luminance_delete_tags AFTER DELETE ON luminance
BEGIN
    DELETE FROM tags2luminance WHERE owner_id = OLD.id;
END;

-- microclimate readings and their tags.
CREATE TABLE IF NOT EXISTS microclimate (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    t_a REAL,
    rh REAL,
    t_d REAL,
    t_w REAL,
    t_g REAL,
    wbgt REAL,
    wbgts REAL,
    t_r REAL,
    t_0 REAL,
    w REAL,
    v REAL,
    p REAL
);
CREATE TABLE IF NOT EXISTS tags2microclimate (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_microclimate_session_ts ON microclimate (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_microclimate_ts ON microclimate (ts);
CREATE INDEX IF NOT EXISTS ix_tags2microclimate_owner ON tags2microclimate (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2microclimate_tag ON tags2microclimate (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS microclimate_delete_tags AFTER DELETE ON microclimate
BEGIN
    DELETE FROM tags2microclimate WHERE owner_id = OLD.id;
END;

-- electrostatic readings and their tags.
CREATE TABLE IF NOT EXISTS electrostatic (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    e REAL,
    e_min REAL,
    e_max REAL,
    duration INTEGER
);
CREATE TABLE IF NOT EXISTS tags2electrostatic (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_electrostatic_session_ts ON electrostatic (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_electrostatic_ts ON electrostatic (ts);
CREATE INDEX IF NOT EXISTS ix_tags2electrostatic_owner ON tags2electrostatic (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2electrostatic_tag ON tags2electrostatic (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS electrostatic_delete_tags AFTER DELETE ON electrostatic
BEGIN
    DELETE FROM tags2electrostatic WHERE owner_id = OLD.id;
END;

-- magnetic_const readings and their tags.
CREATE TABLE IF NOT EXISTS magnetic_const (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    b REAL,
    b_min REAL,
    b_max REAL,
    b_aux REAL,
    att REAL,
    att_max REAL,
    duration INTEGER
);
CREATE TABLE IF NOT EXISTS tags2magnetic_const (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_magnetic_const_session_ts ON magnetic_const (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_magnetic_const_ts ON magnetic_const (ts);
CREATE INDEX IF NOT EXISTS ix_tags2magnetic_const_owner ON tags2magnetic_const (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2magnetic_const_tag ON tags2magnetic_const (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS magnetic_const_delete_tags AFTER DELETE ON magnetic_const
BEGIN
    DELETE FROM tags2magnetic_const WHERE owner_id = OLD.id;
END;

-- magnetic_alt readings and their tags.
CREATE TABLE IF NOT EXISTS magnetic_alt (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL,
    ts DATETIME NOT NULL,
    b REAL,
    b_min REAL,
    b_max REAL,
    duration INTEGER
);
CREATE TABLE IF NOT EXISTS tags2magnetic_alt (
    tag_id INTEGER NOT NULL,
    owner_id INTEGER NOT NULL,
    locked BOOLEAN DEFAULT 0,
    tag_value TEXT
);
CREATE INDEX IF NOT EXISTS ix_magnetic_alt_session_ts ON magnetic_alt (session_id, ts);
CREATE INDEX IF NOT EXISTS ix_magnetic_alt_ts ON magnetic_alt (ts);
CREATE INDEX IF NOT EXISTS ix_tags2magnetic_alt_owner ON tags2magnetic_alt (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2magnetic_alt_tag ON tags2magnetic_alt (tag_id, tag_value);
CREATE TRIGGER IF NOT EXISTS magnetic_alt_delete_tags AFTER DELETE ON magnetic_alt
BEGIN
    DELETE FROM tags2magnetic_alt WHERE owner_id = OLD.id;
END;

-- Look-ups of sessions and their tags.
CREATE INDEX IF NOT EXISTS ix_sessions_ts ON sessions (ts);
CREATE INDEX IF NOT EXISTS ix_tags2sessions_owner ON tags2sessions (owner_id);
CREATE INDEX IF NOT EXISTS ix_tags2sessions_tag ON tags2sessions (tag_id, tag_value);

-- A session takes its records (and with them their tags), its tags and its
-- data-table links along when it is deleted.
CREATE TRIGGER IF NOT EXISTS sessions_delete_cascade AFTER DELETE ON sessions
BEGIN
    DELETE FROM illuminance WHERE session_id = OLD.id;
    DELETE FROM luminance WHERE session_id = OLD.id;
    DELETE FROM microclimate WHERE session_id = OLD.id;
    DELETE FROM electrostatic WHERE session_id = OLD.id;
    DELETE FROM magnetic_const WHERE session_id = OLD.id;
    DELETE FROM magnetic_alt WHERE session_id = OLD.id;
    DELETE FROM tags2sessions WHERE owner_id = OLD.id;
    DELETE FROM dtables2session WHERE session_id = OLD.id;
END;

-- Only known data tables are linked to sessions.
CREATE TRIGGER IF NOT EXISTS dtables2session_check BEFORE INSERT ON dtables2session
WHEN NOT EXISTS (SELECT 1 FROM dtables WHERE id = NEW.dtable_id)
BEGIN
    SELECT RAISE(ABORT, 'unknown data table');
END;

-- Seeded rows.
WITH v(unit_name, unit) AS (VALUES
    ('lux', 'lx'),
    ('candela per square metre', 'cd/m²'),
    ('percent', '%'),
    ('degree Celsius', '°C'),
    ('gram per cubic metre', 'g/m³'),
    ('metre per second', 'm/s'),
    ('kilopascal', 'kPa'),
    ('kilovolt per metre', 'kV/m'),
    ('microtesla', 'µT'),
    ('second', 's')
)
INSERT INTO units2dtypes (unit_name, unit)
SELECT v.unit_name, v.unit FROM v
WHERE NOT EXISTS (SELECT 1 FROM units2dtypes AS x WHERE x.unit_name = v.unit_name);
WITH v(name, full_name, comments) AS (VALUES
    ('appliance_id', 'Appliance ID', 'The device a record came from'),
    ('hub_id', 'Hub ID', 'The hub or program that recorded the data'),
    ('hyper_module', 'Hyper module', 'The hyper module that recorded the data'),
    ('appliance_id2', 'Second appliance ID', 'A second device of an imported recording')
)
INSERT INTO tags (name, full_name, comments)
SELECT v.name, v.full_name, v.comments FROM v
WHERE NOT EXISTS (SELECT 1 FROM tags AS x WHERE x.name = v.name);
WITH v(name, description) AS (VALUES
    ('illuminance', 'Illuminance'),
    ('luminance', 'Luminance'),
    ('microclimate', 'Microclimate'),
    ('electrostatic', 'Electrostatic field'),
    ('magnetic_const', 'Magnetic field (constant, geomagnetic)'),
    ('magnetic_alt', 'Magnetic field (50 Hz)')
)
INSERT INTO dtables (name, description)
SELECT v.name, v.description FROM v
WHERE NOT EXISTS (SELECT 1 FROM dtables AS x WHERE x.name = v.name);
INSERT OR IGNORE INTO def_tags2dtable (dtable_id, tag_id)
SELECT d.id, t.id FROM dtables AS d, tags AS t
WHERE d.name IN ('illuminance', 'luminance', 'microclimate', 'electrostatic', 'magnetic_const', 'magnetic_alt') AND t.name IN ('appliance_id', 'hub_id')
ORDER BY d.id, t.id;
WITH c(seq, dtable, col, full_name, descr, unit, fmt, fmtalt, charting) AS (VALUES
    (1, 'illuminance', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (2, 'illuminance', 'e', 'Illuminance', 'Illuminance E', 'lux', '%0.1f', '0.0', 'axis=y'),
    (3, 'illuminance', 'kp', 'Pulsation coefficient', 'Light pulsation coefficient Kp', 'percent', '%0.1f', '0.0', 'axis=y;show=0'),
    (4, 'illuminance', 'e_org', 'Illuminance, measured', 'Illuminance before background compensation', 'lux', '%0.1f', '0.0', 'axis=y;show=0'),
    (5, 'illuminance', 'kp_org', 'Pulsation coefficient, measured', 'Pulsation coefficient before background compensation', 'percent', '%0.1f', '0.0', 'axis=y;show=0'),
    (6, 'illuminance', 'e_bgnd', 'Background illuminance', 'Background illuminance taken in trimming mode', 'lux', '%0.1f', '0.0', 'axis=y;show=0'),
    (7, 'luminance', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (8, 'luminance', 'l', 'Luminance', 'Luminance L', 'candela per square metre', '%0.1f', '0.0', 'axis=y'),
    (9, 'luminance', 'kp', 'Pulsation coefficient', 'Light pulsation coefficient Kp', 'percent', '%0.1f', '0.0', 'axis=y;show=0'),
    (10, 'luminance', 'l_org', 'Luminance, measured', 'Luminance before background compensation', 'candela per square metre', '%0.1f', '0.0', 'axis=y;show=0'),
    (11, 'luminance', 'kp_org', 'Pulsation coefficient, measured', 'Pulsation coefficient before background compensation', 'percent', '%0.1f', '0.0', 'axis=y;show=0'),
    (12, 'luminance', 'l_bgnd', 'Background luminance', 'Background luminance taken in trimming mode', 'candela per square metre', '%0.1f', '0.0', 'axis=y;show=0'),
    (13, 'microclimate', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (14, 'microclimate', 't_a', 'Air temperature', 'Air temperature TA', 'degree Celsius', '%0.1f', '0.0', 'axis=y'),
    (15, 'microclimate', 'rh', 'Relative humidity', 'Relative humidity RH', 'percent', '%0.1f', '0.0', 'axis=y'),
    (16, 'microclimate', 't_d', 'Dew point', 'Dew point temperature TD', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (17, 'microclimate', 't_w', 'Wet-bulb temperature', 'Natural wet-bulb temperature TW', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (18, 'microclimate', 't_g', 'Globe temperature', 'Black globe temperature TG', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (19, 'microclimate', 'wbgt', 'WBGT index', 'Wet-bulb globe temperature index indoors', 'degree Celsius', '%0.1f', '0.0', 'axis=y'),
    (20, 'microclimate', 'wbgts', 'WBGT index, sun', 'Wet-bulb globe temperature index in the sun', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (21, 'microclimate', 't_r', 'Radiant temperature', 'Mean radiant temperature TR', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (22, 'microclimate', 't_0', 'Operative temperature', 'Operative temperature T0', 'degree Celsius', '%0.1f', '0.0', 'axis=y;show=0'),
    (23, 'microclimate', 'w', 'Absolute humidity', 'Absolute humidity W', 'gram per cubic metre', '%0.1f', '0.0', 'axis=y;show=0'),
    (24, 'microclimate', 'v', 'Air velocity', 'Air velocity V', 'metre per second', '%0.2f', '0.00', 'axis=y;show=0'),
    (25, 'microclimate', 'p', 'Air pressure', 'Atmospheric pressure P', 'kilopascal', '%0.1f', '0.0', 'axis=y;show=0'),
    (26, 'electrostatic', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (27, 'electrostatic', 'e', 'Field strength', 'Electrostatic field strength E', 'kilovolt per metre', '%0.2f', '0.00', 'axis=y'),
    (28, 'electrostatic', 'e_min', 'Field strength, minimum', 'Least field strength since the last reset', 'kilovolt per metre', '%0.2f', '0.00', 'minto=e'),
    (29, 'electrostatic', 'e_max', 'Field strength, maximum', 'Greatest field strength since the last reset', 'kilovolt per metre', '%0.2f', '0.00', 'maxto=e'),
    (30, 'electrostatic', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL, NULL),
    (31, 'magnetic_const', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (32, 'magnetic_const', 'b', 'Magnetic induction', 'Constant magnetic induction B', 'microtesla', '%0.2f', '0.00', 'axis=y'),
    (33, 'magnetic_const', 'b_min', 'Magnetic induction, minimum', 'Least induction since the last reset', 'microtesla', '%0.2f', '0.00', 'minto=b'),
    (34, 'magnetic_const', 'b_max', 'Magnetic induction, maximum', 'Greatest induction since the last reset', 'microtesla', '%0.2f', '0.00', 'maxto=b'),
    (35, 'magnetic_const', 'b_aux', 'Outdoor induction', 'Background (outdoor) induction Baux', 'microtesla', '%0.2f', '0.00', 'axis=y;show=0'),
    (36, 'magnetic_const', 'att', 'Attenuation', 'Attenuation of the geomagnetic field', NULL, '%0.2f', '0.00', 'axis=y;show=0'),
    (37, 'magnetic_const', 'att_max', 'Attenuation, maximum', 'Greatest attenuation since the last reset', NULL, '%0.2f', '0.00', 'maxto=att'),
    (38, 'magnetic_const', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL, NULL),
    (39, 'magnetic_alt', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL, 'axis=x'),
    (40, 'magnetic_alt', 'b', 'Magnetic induction, 50 Hz', 'Alternating magnetic induction B50Hz', 'microtesla', '%0.3f', '0.000', 'axis=y'),
    (41, 'magnetic_alt', 'b_min', 'Magnetic induction, minimum', 'Least induction since the last reset', 'microtesla', '%0.3f', '0.000', 'minto=b'),
    (42, 'magnetic_alt', 'b_max', 'Magnetic induction, maximum', 'Greatest induction since the last reset', 'microtesla', '%0.3f', '0.000', 'maxto=b'),
    (43, 'magnetic_alt', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL, NULL)
)
INSERT INTO colinfos2dtable (dtable_id, col_name, col_full_name, col_descr, col_unit_id, col_fmt, col_fmtalt, col_charting)
SELECT d.id, c.col, c.full_name, c.descr, u.id, c.fmt, c.fmtalt, c.charting
FROM c JOIN dtables AS d ON d.name = c.dtable
LEFT JOIN units2dtypes AS u ON u.unit_name = c.unit
WHERE NOT EXISTS (SELECT 1 FROM colinfos2dtable AS x WHERE x.dtable_id = d.id AND x.col_name = c.col)
ORDER BY c.seq;
WITH v(name, description) AS (VALUES
    ('sessions', 'Sessions')
)
INSERT INTO systables (name, description)
SELECT v.name, v.description FROM v
WHERE NOT EXISTS (SELECT 1 FROM systables AS x WHERE x.name = v.name);
INSERT OR IGNORE INTO def_tags2systable (systable_id, tag_id)
SELECT s.id, t.id FROM systables AS s, tags AS t WHERE s.name = 'sessions' AND t.name = 'hub_id';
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

PRAGMA user_version = 4;
