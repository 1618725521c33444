/*
 * Holds one person's record as plain fields with getters and setters. Each setter stores its
 * argument and returns true. The only link is to a group the person does not own, and that link
 * may be null.
 */
#pragma once

#include <cstdint>
#include <string>

class CQelGroup;

// One person of a group. The group pointer is a plain link to a group owned
// elsewhere and is copied as it is.
class CQelPerson {
public:
    // Stamps created_ with the current time; the group may be null.
    explicit CQelPerson(CQelGroup* group = nullptr);

    CQelGroup* GetGroup() const { return group_; }
    // The owning group; raises EMissingReference when the person has none.
    CQelGroup& RequireGroup() const;
    // Does not add the person to the group's list. CQelGroup::TakePerson and the group copy call
    // it so the link matches the list that holds the person.
    bool SetGroup(CQelGroup* group) { group_ = group; return true; }

    // CQelGroup::RemovePerson removes every person sharing this ID, so duplicates within a group
    // leave together.
    std::int32_t GetID() const { return id_; }
    bool SetID(std::int32_t id) { id_ = id; return true; }
    const std::string& GetLastName() const { return lastName_; }
    bool SetLastName(const std::string& text) { lastName_ = text; return true; }
    const std::string& GetFirstName() const { return firstName_; }
    bool SetFirstName(const std::string& text) { firstName_ = text; return true; }
    const std::string& GetStreetAddress() const { return streetAddress_; }
    bool SetStreetAddress(const std::string& text) { streetAddress_ = text; return true; }
    const std::string& GetPostCode() const { return postCode_; }
    bool SetPostCode(const std::string& text) { postCode_ = text; return true; }
    const std::string& GetTown() const { return town_; }
    bool SetTown(const std::string& text) { town_ = text; return true; }
    const std::string& GetCountry() const { return country_; }
    bool SetCountry(const std::string& text) { country_ = text; return true; }
    const std::string& GetPhone() const { return phone_; }
    bool SetPhone(const std::string& text) { phone_ = text; return true; }
    const std::string& GetEMail() const { return eMail_; }
    bool SetEMail(const std::string& text) { eMail_ = text; return true; }
    // "M" male, "F" female.
    const std::string& GetSex() const { return sex_; }
    // Free text; nothing here checks that it is "M" or "F".
    bool SetSex(const std::string& text) { sex_ = text; return true; }
    double GetDateOfBirth() const { return dateOfBirth_; }
    bool SetDateOfBirth(double date) { dateOfBirth_ = date; return true; }
    // Whole centimetres.
    std::int32_t GetHeight() const { return height_; }
    bool SetHeight(std::int32_t height) { height_ = height; return true; }
    // Whole grams.
    std::int32_t GetWeight() const { return weight_; }
    bool SetWeight(std::int32_t weight) { weight_ = weight; return true; }
    const std::string& GetAdditionalInfo() const { return additionalInfo_; }
    bool SetAdditionalInfo(const std::string& text) { additionalInfo_ = text; return true; }
    double GetCreated() const { return created_; }
    bool SetCreated(double created) { created_ = created; return true; }
    // Key in the older database; set by the import only, never stored.
    const std::string& GetOldID() const { return oldID_; }
    bool SetOldID(const std::string& text) { oldID_ = text; return true; }

private:
    // Starts as the constructor's argument; RequireGroup checks it for null.
    CQelGroup* group_;
    std::int32_t id_ = 0;
    std::string lastName_;
    std::string firstName_;
    std::string streetAddress_;
    std::string postCode_;
    std::string town_;
    std::string country_;
    std::string phone_;
    std::string eMail_;
    std::string sex_;
    double dateOfBirth_ = 0.0;
    // A new person starts at 175 cm and 70 kg (70000 g).
    std::int32_t height_ = 175;
    std::int32_t weight_ = 70000;
    std::string additionalInfo_;
    // This field has no default initializer; the constructor sets it.
    double created_;
    std::string oldID_;
};
