-- Upgrade step 1 to 2: dedicated sessions (the logger) with the hyper_module
-- tag, the background-trimming values of the light meters, and the tables of
-- the electrostatic and magnetic field meters. Runs inside one transaction.

ALTER TABLE sessions ADD COLUMN dedicated BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE illuminance ADD COLUMN e_org REAL;
ALTER TABLE illuminance ADD COLUMN kp_org REAL;
ALTER TABLE illuminance ADD COLUMN e_bgnd REAL;
ALTER TABLE luminance ADD COLUMN l_org REAL;
ALTER TABLE luminance ADD COLUMN kp_org REAL;
ALTER TABLE luminance ADD COLUMN l_bgnd REAL;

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

WITH v(unit_name, unit) AS (VALUES
    ('kilovolt per metre', 'kV/m'),
    ('microtesla', 'µT'),
    ('second', 's')
)
INSERT INTO units2dtypes (unit_name, unit)
SELECT v.unit_name, v.unit FROM v
WHERE NOT EXISTS (SELECT 1 FROM units2dtypes AS x WHERE x.unit_name = v.unit_name);
WITH v(name, full_name, comments) AS (VALUES
    ('hyper_module', 'Hyper module', 'The hyper module that recorded the data')
)
INSERT INTO tags (name, full_name, comments)
SELECT v.name, v.full_name, v.comments FROM v
WHERE NOT EXISTS (SELECT 1 FROM tags AS x WHERE x.name = v.name);
WITH v(name, description) AS (VALUES
    ('electrostatic', 'Electrostatic field'),
    ('magnetic_const', 'Magnetic field (constant, geomagnetic)'),
    ('magnetic_alt', 'Magnetic field (50 Hz)')
)
INSERT INTO dtables (name, description)
SELECT v.name, v.description FROM v
WHERE NOT EXISTS (SELECT 1 FROM dtables AS x WHERE x.name = v.name);
INSERT OR IGNORE INTO def_tags2dtable (dtable_id, tag_id)
SELECT d.id, t.id FROM dtables AS d, tags AS t
WHERE d.name IN ('electrostatic', 'magnetic_const', 'magnetic_alt') AND t.name IN ('appliance_id', 'hub_id')
ORDER BY d.id, t.id;
WITH c(seq, dtable, col, full_name, descr, unit, fmt, fmtalt) AS (VALUES
    (1, 'illuminance', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (2, 'illuminance', 'e', 'Illuminance', 'Illuminance E', 'lux', '%0.1f', '0.0'),
    (3, 'illuminance', 'kp', 'Pulsation coefficient', 'Light pulsation coefficient Kp', 'percent', '%0.1f', '0.0'),
    (4, 'illuminance', 'e_org', 'Illuminance, measured', 'Illuminance before background compensation', 'lux', '%0.1f', '0.0'),
    (5, 'illuminance', 'kp_org', 'Pulsation coefficient, measured', 'Pulsation coefficient before background compensation', 'percent', '%0.1f', '0.0'),
    (6, 'illuminance', 'e_bgnd', 'Background illuminance', 'Background illuminance taken in trimming mode', 'lux', '%0.1f', '0.0'),
    (7, 'luminance', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (8, 'luminance', 'l', 'Luminance', 'Luminance L', 'candela per square metre', '%0.1f', '0.0'),
    (9, 'luminance', 'kp', 'Pulsation coefficient', 'Light pulsation coefficient Kp', 'percent', '%0.1f', '0.0'),
    (10, 'luminance', 'l_org', 'Luminance, measured', 'Luminance before background compensation', 'candela per square metre', '%0.1f', '0.0'),
    (11, 'luminance', 'kp_org', 'Pulsation coefficient, measured', 'Pulsation coefficient before background compensation', 'percent', '%0.1f', '0.0'),
    (12, 'luminance', 'l_bgnd', 'Background luminance', 'Background luminance taken in trimming mode', 'candela per square metre', '%0.1f', '0.0'),
    (13, 'microclimate', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (14, 'microclimate', 't_a', 'Air temperature', 'Air temperature TA', 'degree Celsius', '%0.1f', '0.0'),
    (15, 'microclimate', 'rh', 'Relative humidity', 'Relative humidity RH', 'percent', '%0.1f', '0.0'),
    (16, 'microclimate', 't_d', 'Dew point', 'Dew point temperature TD', 'degree Celsius', '%0.1f', '0.0'),
    (17, 'microclimate', 't_w', 'Wet-bulb temperature', 'Natural wet-bulb temperature TW', 'degree Celsius', '%0.1f', '0.0'),
    (18, 'microclimate', 't_g', 'Globe temperature', 'Black globe temperature TG', 'degree Celsius', '%0.1f', '0.0'),
    (19, 'microclimate', 'wbgt', 'WBGT index', 'Wet-bulb globe temperature index indoors', 'degree Celsius', '%0.1f', '0.0'),
    (20, 'microclimate', 'wbgts', 'WBGT index, sun', 'Wet-bulb globe temperature index in the sun', 'degree Celsius', '%0.1f', '0.0'),
    (21, 'microclimate', 't_r', 'Radiant temperature', 'Mean radiant temperature TR', 'degree Celsius', '%0.1f', '0.0'),
    (22, 'microclimate', 't_0', 'Operative temperature', 'Operative temperature T0', 'degree Celsius', '%0.1f', '0.0'),
    (23, 'microclimate', 'w', 'Absolute humidity', 'Absolute humidity W', 'gram per cubic metre', '%0.1f', '0.0'),
    (24, 'microclimate', 'v', 'Air velocity', 'Air velocity V', 'metre per second', '%0.2f', '0.00'),
    (25, 'microclimate', 'p', 'Air pressure', 'Atmospheric pressure P', 'kilopascal', '%0.1f', '0.0'),
    (26, 'electrostatic', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (27, 'electrostatic', 'e', 'Field strength', 'Electrostatic field strength E', 'kilovolt per metre', '%0.2f', '0.00'),
    (28, 'electrostatic', 'e_min', 'Field strength, minimum', 'Least field strength since the last reset', 'kilovolt per metre', '%0.2f', '0.00'),
    (29, 'electrostatic', 'e_max', 'Field strength, maximum', 'Greatest field strength since the last reset', 'kilovolt per metre', '%0.2f', '0.00'),
    (30, 'electrostatic', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL),
    (31, 'magnetic_const', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (32, 'magnetic_const', 'b', 'Magnetic induction', 'Constant magnetic induction B', 'microtesla', '%0.2f', '0.00'),
    (33, 'magnetic_const', 'b_min', 'Magnetic induction, minimum', 'Least induction since the last reset', 'microtesla', '%0.2f', '0.00'),
    (34, 'magnetic_const', 'b_max', 'Magnetic induction, maximum', 'Greatest induction since the last reset', 'microtesla', '%0.2f', '0.00'),
    (35, 'magnetic_const', 'b_aux', 'Outdoor induction', 'Background (outdoor) induction Baux', 'microtesla', '%0.2f', '0.00'),
    (36, 'magnetic_const', 'att', 'Attenuation', 'Attenuation of the geomagnetic field', NULL, '%0.2f', '0.00'),
    (37, 'magnetic_const', 'att_max', 'Attenuation, maximum', 'Greatest attenuation since the last reset', NULL, '%0.2f', '0.00'),
    (38, 'magnetic_const', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL),
    (39, 'magnetic_alt', 'ts', 'Timestamp', 'When the reading was taken', NULL, NULL, NULL),
    (40, 'magnetic_alt', 'b', 'Magnetic induction, 50 Hz', 'Alternating magnetic induction B50Hz', 'microtesla', '%0.3f', '0.000'),
    (41, 'magnetic_alt', 'b_min', 'Magnetic induction, minimum', 'Least induction since the last reset', 'microtesla', '%0.3f', '0.000'),
    (42, 'magnetic_alt', 'b_max', 'Magnetic induction, maximum', 'Greatest induction since the last reset', 'microtesla', '%0.3f', '0.000'),
    (43, 'magnetic_alt', 'duration', 'Duration', 'Seconds since the last reset', 'second', NULL, NULL)
)
INSERT INTO colinfos2dtable (dtable_id, col_name, col_full_name, col_descr, col_unit_id, col_fmt, col_fmtalt)
SELECT d.id, c.col, c.full_name, c.descr, u.id, c.fmt, c.fmtalt
FROM c JOIN dtables AS d ON d.name = c.dtable
LEFT JOIN units2dtypes AS u ON u.unit_name = c.unit
WHERE NOT EXISTS (SELECT 1 FROM colinfos2dtable AS x WHERE x.dtable_id = d.id AND x.col_name = c.col)
ORDER BY c.seq;

PRAGMA user_version = 2;
