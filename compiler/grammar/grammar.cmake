# Grammar tables: generated from the grammar files of this folder at build time.
