-- Rows of the default database; the tables come from the program's own
-- statements. Dates are day counts since 30.12.1899; texts are ASCII, so
-- their bytes are the same in Windows-1252.
INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, ContactEmail, Created, AdditionalInfo)
    VALUES (1, 'Example Group', 'Coach', 'Alex', '555-0100', 'coach@example.com', 41337.375, 'Demonstration group');
INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, Phone, EMail, GroupID, Sex, DateOfBirth, Height, Weight, Created, AdditionalInfo)
    VALUES (1, 'Example', 'Person', '1 Main Street', '12345', 'Springfield', 'United States', '555-0101', 'person@example.com', 1, 'M', 33039.0, 180, 75000, 41337.375, 'Demonstration person');
INSERT INTO SoftwareVersion (Software, Version, Created, LastChange)
    VALUES ('Korvel QVX Software', '3.1.0.26', 41337.375, 41337.375);
INSERT INTO TestReferences (ID, Created, Software, TableName)
    VALUES (1, 41337.375, 'Korvel QVX Software', 'KorvelQVXTests');
UPDATE counter_table SET n = 2;
INSERT INTO KorvelQVXProtocol (ID, Name, Creator, Information, Created, Bouts, WorkTime, RestTime, RestType, StartType, RPMForAutoStart, Inertia, BrakeType, BrakeWeights)
    VALUES (1, 'Wingate Original', 'Korvel', 'The original Wingate test protocol', 41337.375, 1, 30, 0, 0, 1, 70, 0, 1, X'0000000000001E40');
