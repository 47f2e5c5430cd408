-- A small music store for the round-trip table, loaded as it is into SQLite and
-- PostgreSQL: customers with CJK, Cyrillic and Polish names, rows of NULLs, a note of
-- 100,000 characters, invoices with microsecond times and decimal totals, and the tracks
-- sold on them, of genres and of none.
-- One statement a line.
CREATE TABLE ms_customer (id INTEGER PRIMARY KEY, name VARCHAR(60), country VARCHAR(30), email VARCHAR(80), since DATE, notes VARCHAR(100000));
CREATE TABLE ms_invoice (id INTEGER PRIMARY KEY, customer_id INTEGER, billed_at TIMESTAMP, total DECIMAL(10,2), city VARCHAR(40));
INSERT INTO ms_customer VALUES (1, 'Luís Gonçalves', 'Brazil', 'luisg@embraer.com.br', '2021-01-05', 'pays on time');
INSERT INTO ms_customer VALUES (2, '山田 太郎', 'Japan', NULL, '2022-03-04', 'よろしくお願いします');
INSERT INTO ms_customer VALUES (3, 'Наталья Смирнова', 'Russia', 'nat@example.ru', NULL, NULL);
INSERT INTO ms_customer VALUES (4, 'Stanisław Wójcik', 'Poland', NULL, NULL, NULL);
INSERT INTO ms_customer VALUES (5, 'Łucja Brzęczyszczykiewicz', 'Poland', 'lucja@example.pl', '2020-02-29', 'ą ć ę ł ń ó ś ź ż');
INSERT INTO ms_customer VALUES (6, 'Zoë O''Brien 🎸', NULL, NULL, NULL, NULL);
INSERT INTO ms_customer VALUES (7, NULL, NULL, NULL, NULL, NULL);
WITH RECURSIVE r(s) AS (SELECT CAST('Łódź 東京 Москва ' AS TEXT) UNION ALL SELECT s || s FROM r WHERE length(s) < 100000) INSERT INTO ms_customer (id, name, country, notes) SELECT 8, 'Chen Wei 陈伟', 'China', substr(s, 1, 100000) FROM r WHERE length(s) >= 100000;
INSERT INTO ms_invoice VALUES (1, 1, '2024-01-05 10:15:30.123456', 1.98, 'São Paulo');
INSERT INTO ms_invoice VALUES (2, 1, '2024-06-30 23:59:59.999999', 0.10, 'São Paulo');
INSERT INTO ms_invoice VALUES (3, 1, '2025-02-01 00:00:00', 0.20, NULL);
INSERT INTO ms_invoice VALUES (4, 2, '2024-03-04 05:06:07.000001', 13.86, '東京');
INSERT INTO ms_invoice VALUES (5, 2, '2025-12-31 12:00:00.5', 8.91, '東京');
INSERT INTO ms_invoice VALUES (6, 3, '2025-07-14 08:09:10.25', 3.96, 'Москва');
INSERT INTO ms_invoice VALUES (7, 4, NULL, 5.94, 'Kraków');
INSERT INTO ms_invoice VALUES (8, 5, '2024-11-11 11:11:11.111111', NULL, 'Gdańsk');
INSERT INTO ms_invoice VALUES (9, 5, '2025-01-01 00:00:00.000001', 99999999.99, 'Gdańsk');
INSERT INTO ms_invoice VALUES (10, 6, NULL, NULL, NULL);
INSERT INTO ms_invoice VALUES (11, 8, '2025-05-05 05:05:05.05', 0.01, '北京');
INSERT INTO ms_invoice VALUES (12, 99, '2024-08-08 08:08:08', 1.00, NULL);
CREATE TABLE ms_genre (id INTEGER PRIMARY KEY, name VARCHAR(40));
CREATE TABLE ms_track (id INTEGER PRIMARY KEY, name VARCHAR(200), genre_id INTEGER, milliseconds INTEGER, unit_price DECIMAL(6,2), released DATE);
CREATE TABLE ms_line (id INTEGER PRIMARY KEY, invoice_id INTEGER, track_id INTEGER, unit_price DECIMAL(6,2), quantity INTEGER);
INSERT INTO ms_genre VALUES (1, 'Rock');
INSERT INTO ms_genre VALUES (2, 'Música Popular Brasileira');
INSERT INTO ms_genre VALUES (3, 'J-Pop ポップ');
INSERT INTO ms_genre VALUES (4, 'Классика');
INSERT INTO ms_genre VALUES (5, 'Jazz & "Blues"');
INSERT INTO ms_track VALUES (1, 'Smoke on the Water', 1, 340000, 0.99, '1972-03-25');
INSERT INTO ms_track VALUES (2, 'Garota de Ipanema', 2, 322000, 1.29, '1962-01-01');
INSERT INTO ms_track VALUES (3, '夜に駆ける', 3, 261000, 1.29, '2019-12-15');
INSERT INTO ms_track VALUES (4, 'Лебединое озеро', 4, NULL, 0.99, NULL);
INSERT INTO ms_track VALUES (5, 'Untitled 🎸 "demo", take 2', NULL, 1000, 1.29, '2026-12-31');
INSERT INTO ms_track VALUES (6, 'So What', 5, 562000, 0.99, '1959-08-17');
INSERT INTO ms_track VALUES (7, 'Cisza', NULL, 0, 0.00, NULL);
INSERT INTO ms_line VALUES (1, 1, 1, 0.99, 1);
INSERT INTO ms_line VALUES (2, 1, 2, 0.99, 1);
INSERT INTO ms_line VALUES (3, 2, 5, 0.10, 1);
INSERT INTO ms_line VALUES (4, 4, 3, 1.29, 10);
INSERT INTO ms_line VALUES (5, 4, 6, 0.99, 3);
INSERT INTO ms_line VALUES (6, 5, 3, 1.29, 2);
INSERT INTO ms_line VALUES (7, 6, 4, 0.99, 4);
INSERT INTO ms_line VALUES (8, 7, 1, 0.99, 6);
INSERT INTO ms_line VALUES (9, 9, 2, 0.20, NULL);
INSERT INTO ms_line VALUES (10, 11, 7, 0.01, 1);
INSERT INTO ms_line VALUES (11, 12, 5, 1.00, 1);
INSERT INTO ms_line VALUES (12, 3, 6, NULL, 2);
