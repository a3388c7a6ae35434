// A request another player sent to this one, with its stored form in the settings store:
// "FB_INCOMING_REQUEST_DATA_<id>", "DATA_DICTIONARY_<id>" and "REQUEST_CONSUMED_STATUS_<id>".
#pragma once

#include <string>

#include "social/ChorusFBFriend.h"
#include "social/ChorusTextDictionary.h"
#include "social/ChorusWrapper.h"

class ChorusFBIncomingRequest : public eng::Ref {
  public:
    static eng::Ptr<ChorusFBIncomingRequest> create();
    /// A request with that id, filled from the settings store.
    static eng::Ptr<ChorusFBIncomingRequest> createForRequestID(const std::string& requestId);
    /// A new request sharing the sender and the data dictionary; type and fetched mark start over.
    eng::Ptr<ChorusFBIncomingRequest> copy() const;

    /// One pair of the stored data text: "REQUEST_TYPE", "REQUEST_ID", "MESSAGE", "TO",
    /// "SENDER_ID", "SENDER_NAME"; any other key is logged.
    void setData(const std::string& key, const std::string& value);
    /// Writes the three keys of this request, then flushes the store.
    void saveToUserDefaults() const;
    /// Empties the data and dictionary keys, marks the request consumed, flushes.
    void purgeFromUserDefault() const;

    ChorusWrapper::FB_REQUEST::TYPE getRequestType() const { return requestType; }
    const std::string& getReceiverID() const { return receiverID; }
    ChorusTextDictionary* getDataDictionary() const { return dataDictionary.get(); }
    ChorusFBFriend* getSender() const { return sender.get(); }
    const std::string& getMessage() const { return message; }
    const std::string& getRequestID() const { return requestID; }
    bool isConsumed() const { return consumed; }
    bool isDataFetchedFromServer() const { return dataFetched; }

    void setRequestType(ChorusWrapper::FB_REQUEST::TYPE value) { requestType = value; }
    void setReceiverID(const std::string& value) { receiverID = value; }
    void setDataDictionary(eng::Ptr<ChorusTextDictionary> value) { dataDictionary = std::move(value); }
    void setSender(eng::Ptr<ChorusFBFriend> value) { sender = std::move(value); }
    /// A new sender record with that id and name.
    void setSender(const std::string& id, const std::string& name);
    void setMessage(const std::string& value) { message = value; }
    void setRequestID(const std::string& value) { requestID = value; }
    void setConsumed(bool value) { consumed = value; }
    void setDataFetchedFromFacebook(bool value) { dataFetched = value; }

    virtual ~ChorusFBIncomingRequest() = default;

  private:
    ChorusFBFriend& ensureSender();

    ChorusWrapper::FB_REQUEST::TYPE requestType = ChorusWrapper::FB_REQUEST::INVITE;
    std::string receiverID;
    eng::Ptr<ChorusTextDictionary> dataDictionary;
    eng::Ptr<ChorusFBFriend> sender;
    std::string message;
    std::string requestID;
    bool consumed = false;
    bool dataFetched = false;
};
